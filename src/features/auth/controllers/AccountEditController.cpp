/*
 * Holds the drafts of an account form and compares them with a baseline, the account last loaded
 * or saved, to tell what has changed. load sets the baseline; save validates the drafts, sends
 * only the changed fields, updates the stored session and takes the answer as the new baseline.
 * Both are coroutines that may outlive the controller, so they check a QPointer after the await
 * before touching members.
 */
#include "AccountEditController.h"

#include "features/auth/data/AccountException.h"
#include "features/auth/data/AccountRepository.h"
#include "features/auth/data/AuthRepository.h"

#include <QPointer>

namespace zel {
namespace {

std::optional<AccountField> accountFieldOf(const QString &serverField)
{
    if (serverField == QLatin1String("display_name"))
        return AccountField::name;
    if (serverField == QLatin1String("username"))
        return AccountField::username;
    // Both halves of the number belong to one form field. An unknown name gives nothing, and
    // collectServerMessages passes over it.
    if (serverField == QLatin1String("mobile_country") || serverField == QLatin1String("mobile_number"))
        return AccountField::mobile;
    return std::nullopt;
}

}

AccountEditController::AccountEditController(AuthRepository &auth, AccountRepository &accounts, QObject *parent)
    : ChangeNotifier(parent), m_auth(auth), m_accounts(accounts)
{
    for (ValueNotifier<QString> *draft : {&m_name, &m_username, &m_country, &m_number}) {
        // An edit to one draft clears the errors of all fields, but leaves m_saveError in place.
        connect(draft, &ChangeNotifier::changed, this, [this] {
            clearErrors();
            notify();
        });
    }
}

void AccountEditController::notify()
{
    // A load or save still running after dispose may finish, but no longer signals.
    if (!m_disposed)
        emit changed();
}

void AccountEditController::clearErrors()
{
    m_fieldErrors.clear();
    m_serverMessages.clear();
}

void AccountEditController::dispose()
{
    m_disposed = true;
    for (ValueNotifier<QString> *draft : {&m_name, &m_username, &m_country, &m_number})
        draft->disconnect(this);
}

bool AccountEditController::nameChanged() const
{
    // Outer spaces are no change: "Alex " equals a baseline of "Alex".
    return m_baseline && m_name.value().trimmed() != m_baseline->displayName;
}

bool AccountEditController::handleChanged() const
{
    return m_baseline && normalizeUsername(m_username.value()) != m_baseline->username.value_or(QString());
}

bool AccountEditController::mobileChanged() const
{
    if (!m_baseline)
        return false;
    // An empty number means removal, which is a change only if the account has a mobile; the
    // country is then ignored. Otherwise number and country both count: the same number with
    // country 1 instead of 98 is a change, and so is a country that does not parse.
    const QString number = normalizeMobileNumber(m_number.value());
    if (number.isEmpty())
        return m_baseline->mobile.has_value();
    return !m_baseline->mobile || m_baseline->mobile->number != number
           || std::optional(m_baseline->mobile->country) != parseCountryCode(m_country.value());
}

bool AccountEditController::avatarChanged() const
{
    if (!m_baseline || !m_pendingAvatar)
        return false;
    return !m_baseline->avatar || m_baseline->avatar->id != m_pendingAvatar->id;
}

bool AccountEditController::dirty() const
{
    return m_baseline && (nameChanged() || handleChanged() || mobileChanged() || avatarChanged());
}

// The status counts too: after a failed reload the old baseline remains and drafts may differ from
// it, yet saving is blocked until a load succeeds.
bool AccountEditController::canSave() const { return dirty() && !m_saving && m_status == AccountEditStatus::ready; }

std::optional<AccountFieldError> AccountEditController::fieldError(AccountField field) const
{
    const auto found = m_fieldErrors.constFind(field);
    return found == m_fieldErrors.constEnd() ? std::optional<AccountFieldError>() : std::optional(*found);
}

std::optional<QString> AccountEditController::serverMessage(AccountField field) const
{
    const auto found = m_serverMessages.constFind(field);
    return found == m_serverMessages.constEnd() ? std::optional<QString>() : std::optional(*found);
}

void AccountEditController::applyBaseline(const Account &account)
{
    // The baseline goes first because setting the drafts can trigger notifications, and listeners
    // then compare against the new account. Drafts further down may still hold their old text at
    // that moment.
    m_baseline = account;
    m_pendingAvatar.reset();
    m_name.setValue(account.displayName);
    m_username.setValue(account.username.value_or(QString()));
    // The default country does not make the form dirty, since mobileChanged ignores the country
    // while the number is empty.
    m_country.setValue(account.mobile ? QString::number(account.mobile->country) : QStringLiteral("98"));
    m_number.setValue(account.mobile ? account.mobile->number : QString());
}

QCoro::Task<void> AccountEditController::load()
{
    const QPointer<AccountEditController> self(this);
    m_status = AccountEditStatus::loading;
    notify();
    std::optional<Account> account;
    try {
        account = co_await m_accounts.fetchAccount();
    } catch (const std::exception &) {
        // Shown as the error state; the previous baseline and drafts stay.
    }
    if (!self)
        co_return;
    if (account) {
        applyBaseline(*account);
        // Set after the baseline, so notifications sent while the drafts are filled still report
        // loading.
        m_status = AccountEditStatus::ready;
    } else {
        m_status = AccountEditStatus::error;
    }
    notify();
}

void AccountEditController::pickAvatar(const std::optional<AvatarOption> &option)
{
    // Picking the current picture is the same as picking none. A save error such as avatarPremium
    // is cleared on either path.
    if (!option || (m_baseline && m_baseline->avatar && m_baseline->avatar->id == option->id))
        m_pendingAvatar.reset();
    else
        m_pendingAvatar = option;
    m_saveError.reset();
    m_saveErrorMessage.reset();
    notify();
}

QCoro::Task<bool> AccountEditController::save()
{
    // Also turns away a second call while one is running. Passing it proves that m_baseline is
    // set, which the code below relies on.
    if (!canSave())
        co_return false;
    const QPointer<AccountEditController> self(this);
    m_saveError.reset();
    m_saveErrorMessage.reset();
    clearErrors();
    const bool handleRequired = m_baseline->username && !m_baseline->username->isEmpty();
    // All three checks run before the method gives up, so the form can show every error at once.
    const std::pair<AccountField, std::optional<AccountFieldError>> checks[] = {
        {AccountField::name, validateAccountName(m_name.value())},
        {AccountField::username, validateUsername(m_username.value(), handleRequired)},
        {AccountField::mobile, validateMobile(m_country.value(), m_number.value())},
    };
    for (const auto &[field, error] : checks) {
        if (error)
            m_fieldErrors.insert(field, *error);
    }
    if (!m_fieldErrors.isEmpty()) {
        notify();
        co_return false;
    }

    AccountUpdate update;
    if (nameChanged())
        update.displayName = m_name.value().trimmed();
    if (handleChanged())
        update.username = normalizeUsername(m_username.value());
    const QString number = normalizeMobileNumber(m_number.value());
    if (mobileChanged()) {
        if (number.isEmpty())
            update.clearMobile = true;
        else
            update.mobile = AccountMobile{parseCountryCode(m_country.value()).value_or(0), number};
    }
    // Both are taken before the await, because pickAvatar can change m_pendingAvatar while the
    // request runs. The session update needs what was actually sent.
    const bool pictureChanged = avatarChanged();
    const std::optional<AvatarOption> sentAvatar = m_pendingAvatar;
    if (pictureChanged)
        update.avatarId = sentAvatar->id;

    // Raised before notifying, so listeners already see canSave as false.
    m_saving = true;
    notify();
    std::optional<AccountUpdateResult> result;
    try {
        QCoro::Task<AccountUpdateResult> request = m_accounts.updateAccount(std::move(update));
        result = co_await std::move(request);
    } catch (const AccountException &failure) {
        // The handler may run after the controller is gone, and mapFailure writes to members.
        if (self)
            mapFailure(failure);
    } catch (const std::exception &) {
        if (self)
            m_saveError = AccountSaveError::generic;
    }
    // No member may be touched any more, but the caller still learns whether the update succeeded.
    if (!self)
        co_return result.has_value();
    if (result) {
        storeSession(*result, pictureChanged, sentAvatar);
        applyBaseline(result->account);
    }
    m_saving = false;
    notify();
    co_return result.has_value();
}

void AccountEditController::storeSession(const AccountUpdateResult &result, bool pictureChanged,
                                         const std::optional<AvatarOption> &sent)
{
    const std::optional<QJsonObject> &fresh = result.session;
    const auto freshText = [&fresh](const char *key) {
        return fresh ? fresh->value(QLatin1String(key)).toString() : QString();
    };
    // A new session replaces the stored one whole only if it has both tokens and parses; otherwise
    // the stored one is patched below.
    if (fresh && !freshText("access_token").isEmpty() && !freshText("refresh_token").isEmpty()) {
        try {
            const Session session = sessionFromJson(*fresh);
            m_auth.updateSession([session](const Session &) { return session; });
            return;
        } catch (const FormatException &) {
            // Patch the stored session instead.
        }
    }
    // The first address found wins: the answer's session, then its account, then the picture that
    // was sent. A session without tokens can still supply the address.
    std::optional<QString> avatarUrl;
    if (const QString url = freshText("avatar_url").trimmed(); !url.isEmpty())
        avatarUrl = url;
    else if (result.account.avatar && result.account.avatar->url)
        avatarUrl = result.account.avatar->url;
    else if (sent)
        avatarUrl = sent->url;
    const Account &account = result.account;
    // The account is captured by reference, which relies on the callback running before this
    // method returns.
    m_auth.updateSession([&account, pictureChanged, avatarUrl](const Session &session) {
        Session::Changes changes;
        // An empty display name is left out of the changes, while a missing username is passed on
        // as an explicit clear.
        if (!account.displayName.isEmpty())
            changes.displayName = account.displayName;
        changes.username = account.username;
        changes.clearUsername = !account.username.has_value();
        if (pictureChanged)
            changes.avatarUrl = avatarUrl;
        return session.copyWith(changes);
    });
}

bool AccountEditController::collectServerMessages(const AccountException &failure)
{
    bool collected = false;
    for (const auto &[serverField, messages] : failure.fieldErrors()) {
        const std::optional<AccountField> field = accountFieldOf(serverField);
        // The first message for a field is kept. If mobile_country and mobile_number both have
        // one, the second is skipped, as they share a field.
        if (!field || messages.isEmpty() || m_serverMessages.contains(*field))
            continue;
        m_serverMessages.insert(*field, messages.first());
        collected = true;
    }
    return collected;
}

void AccountEditController::mapFailure(const AccountException &failure)
{
    const QString &code = failure.code();
    if (code == QLatin1String("USERNAME_TAKEN")) {
        // Messages for other fields are still collected, but the username's own gives way to the
        // fixed usernameTaken error, so the field does not carry both.
        collectServerMessages(failure);
        m_serverMessages.remove(AccountField::username);
        m_fieldErrors.insert(AccountField::username, AccountFieldError::usernameTaken);
    } else if (code == QLatin1String("AVATAR_LOCKED")) {
        // Any reason other than purchase_required ends as avatarPremium.
        m_saveError = failure.reason() == QLatin1String("purchase_required") ? AccountSaveError::avatarPurchase
                                                                              : AccountSaveError::avatarPremium;
    } else if (code == QLatin1String("NETWORK")) {
        m_saveError = AccountSaveError::network;
    } else if (code == QLatin1String("VALIDATION_FAILED") || code == QLatin1String("VALIDATION_ERROR")) {
        // Once a message has found its field, no general error is set beside it.
        if (collectServerMessages(failure))
            return;
        m_saveError = AccountSaveError::generic;
        m_saveErrorMessage = failure.message();
        // Reached when no message fits a form field. The first one found under any name replaces
        // the general text, so a complaint about an unknown field is still shown.
        for (const auto &[serverField, messages] : failure.fieldErrors()) {
            if (!messages.isEmpty()) {
                m_saveErrorMessage = messages.first();
                break;
            }
        }
    } else {
        m_saveError = AccountSaveError::generic;
        m_saveErrorMessage = failure.message();
    }
}

}

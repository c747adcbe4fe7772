/*
 * Shows a sheet that asks for the password and deletes the account with it. Both Enter in the
 * field and the delete button lead to submit, which guards against running twice, waits for the
 * auth controller, and then either closes the sheet with true or shows the error and allows
 * another try. The value the sheet is closed with travels back through show to its caller.
 */
#include "DeleteAccountSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "features/auth/controllers/AuthController.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/ThemeColour.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

struct DeleteAccountSheetTokens {
    static constexpr int gap = 12;
    static constexpr qreal messageSize = 14;
    static constexpr qreal messageAlpha = 0.7;
    static constexpr qreal errorSize = 13;
};

const QString kPasswordRequiredKey = QStringLiteral("auth.validation.passwordRequired");

// The texts of the keys this sheet can meet.
QString deleteAccountErrorText(const QString &key, const AppLocalizations &l10n)
{
    // Keys are turned into text only here. A key without a case of its own, such as
    // "auth.error.generic", ends in the general failure message.
    if (key == kPasswordRequiredKey)
        return l10n.settingsPasswordRequired;
    if (key == QLatin1String("auth.error.wrongPassword"))
        return l10n.settingsWrongPassword;
    return l10n.settingsDeleteAccountFailed;
}

}

DeleteAccountSheet::DeleteAccountSheet(QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DeleteAccountSheetTokens::gap);

    auto *message = new GlassLabel(l10n.settingsDeleteAccountMessage, DeleteAccountSheetTokens::messageSize);
    message->setLines(GlassLabel::Lines::wrap);
    message->setAlpha(DeleteAccountSheetTokens::messageAlpha);
    layout->addWidget(message);

    auto *field = new GlassTextField(l10n.settingsDeleteAccountPassword);
    field->setObjectName(QStringLiteral("delete-account-password"));
    field->setEchoMode(QLineEdit::Password);
    m_password = field;
    layout->addWidget(m_password);
    connect(m_password, &QLineEdit::returnPressed, this,
            [this] { startReportingFailure(submit(), QStringLiteral("account deletion")); });

    m_error = new GlassLabel(QString(), DeleteAccountSheetTokens::errorSize);
    m_error->setObjectName(QStringLiteral("delete-account-error"));
    m_error->setLines(GlassLabel::Lines::wrap);
    ThemeColour::set(m_error, [](const GlassTheme &glass) { return glass.error(); });
    // Hidden and not just empty, so it adds no extra gap to the layout before there is an error.
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new AppTextButton(l10n.settingsDeleteAccountCancel);
    cancel->setObjectName(QStringLiteral("delete-account-cancel"));
    cancel->setOnPressed([this] { GlassOverlayEntry::closeEnclosing(this, false); });
    buttons->addWidget(cancel);
    buttons->addStretch();
    m_delete = new AppButton(l10n.settingsDeleteAccount);
    m_delete->setObjectName(QStringLiteral("delete-account-submit"));
    m_delete->setStyle(AppButtonStyle::destructive);
    m_delete->setOnPressed([this] { startReportingFailure(submit(), QStringLiteral("account deletion")); });
    buttons->addWidget(m_delete);
    layout->addLayout(buttons);
}

QCoro::Task<bool> DeleteAccountSheet::show(QWidget *context)
{
    auto showing = AppBottomSheet::show(context, [] { return new DeleteAccountSheet; },
                                        appLocalizations().settingsDeleteAccount);
    // The sheet's result is a QVariant, and an invalid one converts to false. Only a close that
    // carries true therefore counts as a deletion.
    const QVariant result = co_await std::move(showing);
    co_return result.toBool();
}

QCoro::Task<void> DeleteAccountSheet::submit()
{
    // Enter reaches submit without going through the button, so the button's loading state alone
    // would not stop a second request.
    if (m_busy)
        co_return;
    const QString password = m_password->text();
    // Checked before m_busy is set, so this early return leaves the sheet usable.
    if (password.isEmpty()) {
        showError(kPasswordRequiredKey);
        co_return;
    }
    // The sheet can be closed and destroyed while the request runs. After the wait, no member may
    // be touched until this pointer has been tested.
    QPointer<DeleteAccountSheet> alive(this);
    m_busy = true;
    m_delete->setLoading(true);
    // Removes the message of the previous try, so an old error doesn't stand beside a running
    // request.
    showError(std::nullopt);
    AuthController &auth = demoAuthController();
    auto deleting = auth.deleteAccount(password);
    const bool deleted = co_await std::move(deleting);
    if (!alive)
        co_return;
    // m_busy stays set on success, which keeps a further submit out while the sheet closes.
    if (deleted) {
        GlassOverlayEntry::closeEnclosing(this, true);
        co_return;
    }
    // Ready for another try.
    m_busy = false;
    m_delete->setLoading(false);
    // The controller may report failure without a key, so a generic one fills in.
    showError(auth.errorKey().value_or(QStringLiteral("auth.error.generic")));
}

// Uses isHidden because isVisible would also be false whenever a parent isn't shown, even with an
// error set.
QString DeleteAccountSheet::errorText() const { return !m_error->isHidden() ? m_error->text() : QString(); }

// Without a key the label is both emptied and hidden; errorText depends on that hidden state.
void DeleteAccountSheet::showError(const std::optional<QString> &key)
{
    m_error->setText(key ? deleteAccountErrorText(*key, appLocalizations()) : QString());
    m_error->setVisible(key.has_value());
}

}

/*
 * Edits the signed-in account over one AccountEditController, which holds the drafts, the errors
 * and the save state while the widgets mirror them. Controller notices go to showStatus, which
 * swaps the page's content when the load status changes and otherwise calls refreshForm; session
 * notices go straight to refreshForm. The text fields write every edit back to the controller's
 * drafts. Saving and picking a picture are coroutines that check the screen still exists after
 * each wait. m_form is set only while the form is shown, and refreshForm relies on that.
 */
#include "AccountEditScreen.h"

#include "core/focus/MediaFocusable.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "features/auth/controllers/AccountEditController.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppAccountRepository.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "features/auth/widgets/ProfileFormWidgets.h"
#include "features/auth/widgets/SessionWidgets.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/GlassSemantics.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/ThemeColour.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>

namespace zel {
namespace {

using EditTokens = AccountEditTokens;

// ASCII, Persian and Arabic-Indic digits; the controller turns them into ASCII.
const QRegularExpression &accountDigits()
{
    // The star also accepts empty text, so a field can be cleared. The validators match the whole
    // text, so an edit that brings in any other character is refused.
    static const QRegularExpression digits(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*"));
    return digits;
}

// Only the generic error lets the server's own text through; the other three use their translated
// text even when the server sent one. An empty server text counts as none and gives
// accountSaveGeneric.
QString saveErrorText(AccountSaveError error, const std::optional<QString> &serverText)
{
    const AppLocalizations &l10n = appLocalizations();
    switch (error) {
    case AccountSaveError::network:
        return l10n.accountSaveNetwork;
    case AccountSaveError::avatarPremium:
        return l10n.accountSaveAvatarPremium;
    case AccountSaveError::avatarPurchase:
        return l10n.accountSaveAvatarPurchase;
    case AccountSaveError::generic:
        break;
    }
    return serverText && !serverText->isEmpty() ? *serverText : QString(l10n.accountSaveGeneric);
}

// A field's message under it: its error in the error colour, else the hint, faint. The
// error is also what the fields it is about describe themselves with to a reader.
class AccountFieldMessage : public QWidget {
public:
    // Ends by showing no error, so a message with a hint starts with the hint and one without a
    // hint starts hidden.
    AccountFieldMessage(const QString &name, QList<QWidget *> fields, const QString &hint = QString())
        : m_hint(hint), m_label(new GlassLabel(QString(), EditTokens::messageSize)), m_fields(std::move(fields))
    {
        setObjectName(name);
        m_label->setLines(GlassLabel::Lines::wrap);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(AuthFieldTokens::errorIndent, AuthFieldTokens::errorGap, 0, 0);
        box->addWidget(m_label);
        show(std::nullopt);
    }
    void show(const std::optional<QString> &error)
    {
        m_label->setText(error.value_or(m_hint));
        // The same label changes between error and hint, so the colour is set on both paths;
        // setting it only for errors would leave the hint in the error colour afterwards.
        if (error)
            ThemeColour::set(m_label, [](const GlassTheme &glass) { return glass.error(); });
        else
            ThemeColour::set(m_label, [](const GlassTheme &glass) {
                return GlassTheme::withAlpha(glass.onSurface, EditTokens::hintAlpha);
            });
        // Without a hint the message takes up room in the form only while there is an error, as
        // under the name field.
        setVisible(error || !m_hint.isEmpty());
        // All fields of the message get the same text: a mobile error goes to both the country and
        // the number field. Without an error they are passed an empty text, not the hint.
        for (QWidget *field : std::as_const(m_fields))
            GlassSemantics::describeFieldError(field, error.value_or(QString()), m_label);
    }
    QString text() const { return m_label->text(); }

private:
    QString m_hint;
    GlassLabel *m_label = nullptr;
    QList<QWidget *> m_fields; // built with the message, in the same form
};

// The draft is captured by reference, so it must outlive the field's last edit. The drafts passed
// here belong to the controller.
GlassTextField *accountField(const QString &name, const QString &placeholder, ValueNotifier<QString> &draft)
{
    auto *field = new GlassTextField(placeholder);
    field->setObjectName(name);
    // Filled before the signal is connected, so the first text is not written back to the draft.
    // From then on the flow is one way: a draft changed elsewhere reaches the field only when the
    // form is built again.
    field->setText(draft.value());
    QObject::connect(field, &QLineEdit::textChanged, field, [&draft](const QString &text) { draft.setValue(text); });
    return field;
}

}

QString accountFieldErrorText(AccountFieldError error)
{
    const AppLocalizations &l10n = appLocalizations();
    switch (error) {
    case AccountFieldError::nameRequired:
        return l10n.accountErrorNameRequired;
    case AccountFieldError::nameTooLong:
        return l10n.accountErrorNameTooLong;
    case AccountFieldError::usernameRequired:
        return l10n.accountErrorUsernameRequired;
    case AccountFieldError::usernameTooShort:
        return l10n.accountErrorUsernameTooShort;
    case AccountFieldError::usernameTooLong:
        return l10n.accountErrorUsernameTooLong;
    case AccountFieldError::usernameInvalid:
        return l10n.accountErrorUsernameInvalid;
    case AccountFieldError::mobileCountryInvalid:
        return l10n.accountErrorMobileCountryInvalid;
    case AccountFieldError::mobileNumberInvalid:
        return l10n.accountErrorMobileNumberInvalid;
    case AccountFieldError::usernameTaken:
        return l10n.accountErrorUsernameTaken;
    }
    // Reached only by a value the switch does not list. There is no default case, so a compiler
    // that checks enum switches can point out a newly added error.
    return {};
}

// The widgets refreshForm writes to after the form is built. The widget tree owns them; this
// struct only points at them. refreshForm uses the pointers without testing each one, so the
// struct has to go when its form is discarded.
struct AccountEditScreen::FormParts {
    QPointer<ArtworkImage> preview;
    QPointer<AccountFieldMessage> nameMessage;
    QPointer<AccountFieldMessage> usernameMessage;
    QPointer<AccountFieldMessage> mobileMessage;
    QPointer<GlassLabel> saveError;
    QPointer<AuthPrimaryButton> saveButton;
    QPointer<GlassLabel> email;
};

// pickAvatar must hold a function: openPicker calls it without a test, and an empty std::function
// throws. The order in the body matters too: m_body has to exist before showStatus fills it, and
// both signals are connected before load starts so that none of its notices is missed.
AccountEditScreen::AccountEditScreen(AvatarPicker pickAvatar, QWidget *parent)
    : QWidget(parent), m_pickAvatar(std::move(pickAvatar)),
      m_controller(new AccountEditController(appAuthRepository(), appAccountRepository(), this))
{
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.accountEditTitle);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CappedPageScaffold(l10n.accountEditTitle, body, [] { appBack(QStringLiteral("/auth")); }));
    connect(m_controller, &ChangeNotifier::changed, this, &AccountEditScreen::showStatus);
    // The session supplies only the e-mail line and the seed of the fallback artwork, so a change
    // to it never needs a rebuild.
    connect(&demoAuthController(), &ChangeNotifier::changed, this, &AccountEditScreen::refreshForm);
    // No notice has come yet, so the content for the controller's first status is built by hand.
    // m_shownStatus starts at -1, which stands for nothing shown.
    showStatus();
    // A constructor cannot await, so the task is handed over to run on its own, with a label for
    // reporting a failure.
    startReportingFailure(m_controller->load(), QStringLiteral("account load"));
}

// Deleting m_form needs the complete FormParts, which the header only declares, so the destructor
// is defined here below the struct.
AccountEditScreen::~AccountEditScreen() = default;

// Rebuilds only when the status differs from the one on screen. Rebuilding at each notice would
// replace the fields during typing and lose the focus and the cursor.
void AccountEditScreen::showStatus()
{
    const AppLocalizations &l10n = appLocalizations();
    const int status = int(m_controller->status());
    if (status == m_shownStatus) {
        refreshForm();
        return;
    }
    m_shownStatus = status;
    // The old content may still be running code: its retry action calls load, which can change the
    // status before the action returns. deleteLater puts the deletion off until control is back in
    // the event loop, and hide keeps the old content out of sight until then.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // Dropped before the new content is built, since its pointers lead into the old form. In the
    // loading and error states it stays empty, which turns refreshForm into a no-op.
    m_form.reset();
    switch (m_controller->status()) {
    case AccountEditStatus::loading: {
        m_content = new QWidget;
        auto *centre = new QVBoxLayout(m_content);
        centre->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
        break;
    }
    case AccountEditStatus::error:
        m_content = new ProfileMessageState(GlassGlyph::error, l10n.accountEditLoadFailed, QString(), l10n.accountEditRetry,
                                            [this] { startReportingFailure(m_controller->load(), QStringLiteral("account load")); });
        break;
    case AccountEditStatus::ready:
        m_content = form();
        break;
    }
    m_body->addWidget(m_content);
}

// Builds the widgets and records in m_form those that change later. Texts, colours and the picture
// that depend on the controller or the session are left blank here and filled by the refreshForm
// call at the end.
QWidget *AccountEditScreen::form()
{
    const AppLocalizations &l10n = appLocalizations();
    m_form = std::make_unique<FormParts>();
    auto *scroll = pageScrollArea(QStringLiteral("account-edit-scroll"));
    auto *sheet = new QWidget;
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(EditTokens::paddingHorizontal, EditTokens::paddingTop, EditTokens::paddingHorizontal,
                               EditTokens::paddingBottom);
    column->setSpacing(0);

    auto *preview = new ArtworkImage;
    preview->setFixedSize(EditTokens::previewSize, EditTokens::previewSize);
    m_form->preview = preview;
    auto *avatar = new MediaFocusable;
    avatar->setObjectName(QStringLiteral("account-edit-avatar"));
    avatar->setRadius(EditTokens::previewRadius);
    avatar->setSemanticLabel(l10n.accountEditChangePictureSemantic);
    avatar->setChild(preview);
    avatar->setFixedSize(EditTokens::previewSize, EditTokens::previewSize);
    avatar->setOnActivate([this] { startReportingFailure(openPicker(), QStringLiteral("avatar picker")); });
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    column->addSpacing(EditTokens::gap);
    // Starts the same picker as activating the picture above, but with a visible label.
    auto *change = new AppButton(l10n.accountEditChangePicture);
    change->setObjectName(QStringLiteral("account-change-avatar-action"));
    change->setStyle(AppButtonStyle::secondary);
    change->setSize(AppButtonSize::small);
    change->setMinWidth(EditTokens::buttonWidth);
    change->setLeadingGlyph(GlassGlyph::person);
    change->setOnPressed([this] { startReportingFailure(openPicker(), QStringLiteral("avatar picker")); });
    column->addWidget(change, 0, Qt::AlignHCenter);

    column->addSpacing(EditTokens::groupGap);
    auto *name = accountField(QStringLiteral("account-name"), l10n.accountEditName, m_controller->nameController());
    AuthFieldGlyph::attach(name, GlassGlyph::person);
    auto *username =
        accountField(QStringLiteral("account-username"), l10n.accountEditUsername, m_controller->usernameController());
    // These are only hints to an on-screen keyboard and refuse nothing; a capital typed anyway
    // still reaches the draft.
    username->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    AuthFieldGlyph::attach(username, GlassGlyph::person);
    column->addWidget(new AuthFieldGroup({name, username}));
    // No hint is given for the name, so this row appears only with an error, while the username
    // and mobile rows show their hints from the start.
    m_form->nameMessage = new AccountFieldMessage(QStringLiteral("account-name-message"), {name});
    m_form->usernameMessage = new AccountFieldMessage(QStringLiteral("account-username-message"), {username},
                                                        l10n.accountEditUsernameHint);
    column->addWidget(m_form->nameMessage);
    column->addWidget(m_form->usernameMessage);

    column->addSpacing(EditTokens::mobileGap);
    column->addWidget(new GlassSectionHeader(l10n.accountEditMobile));
    column->addSpacing(EditTokens::headerGap);
    auto *mobile = new QWidget;
    // A phone number reads left to right in every language.
    mobile->setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(mobile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(EditTokens::headerGap);
    auto *country = accountField(QStringLiteral("account-mobile-country"), l10n.accountEditCode,
                                 m_controller->countryController());
    country->setFixedWidth(EditTokens::countryWidth);
    country->setMaxLength(EditTokens::countryLength);
    // The field takes digits only, so a plus sign is not part of the draft: typing +, 9 and 8
    // leaves 98.
    country->setValidator(new QRegularExpressionValidator(accountDigits(), country));
    country->setInputMethodHints(Qt::ImhDigitsOnly);
    AuthFieldGlyph::attach(country, GlassGlyph::add, QStringLiteral("+"));
    auto *number = accountField(QStringLiteral("account-mobile-number"), l10n.accountEditNumber,
                                m_controller->numberController());
    number->setMaxLength(EditTokens::numberLength);
    number->setValidator(new QRegularExpressionValidator(accountDigits(), number));
    // A dialling keypad may also offer characters such as * and #; the validator above still
    // refuses them.
    number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    AuthFieldGlyph::attach(number, GlassGlyph::views);
    // Return moves through name, username, country and number, and in the last one it saves. The
    // tab focus reason makes the line edit select its text on arrival, as the Tab key would.
    connect(name, &QLineEdit::returnPressed, username, [username] { username->setFocus(Qt::TabFocusReason); });
    connect(username, &QLineEdit::returnPressed, country, [country] { country->setFocus(Qt::TabFocusReason); });
    connect(country, &QLineEdit::returnPressed, number, [number] { number->setFocus(Qt::TabFocusReason); });
    connect(number, &QLineEdit::returnPressed, this, [this] { startReportingFailure(save(), QStringLiteral("account save")); });
    row->addWidget(country);
    row->addWidget(number, 1);
    column->addWidget(mobile);
    // Country and number share one message because the controller reports both under
    // AccountField::mobile.
    m_form->mobileMessage = new AccountFieldMessage(QStringLiteral("account-mobile-message"), {country, number},
                                                      l10n.accountEditMobileHint);
    column->addWidget(m_form->mobileMessage);

    column->addSpacing(EditTokens::saveGap);
    auto *saveError = new GlassLabel(QString(), EditTokens::messageSize);
    saveError->setObjectName(QStringLiteral("account-save-error"));
    saveError->setLines(GlassLabel::Lines::wrap);
    saveError->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The gap below is a margin of the label, so it disappears when the label is hidden; spacing
    // added to the column would remain.
    saveError->setContentsMargins(0, 0, 0, EditTokens::gap);
    m_form->saveError = saveError;
    column->addWidget(saveError);
    m_form->saveButton = new AuthPrimaryButton(l10n.accountEditSave,
                                               [this] { startReportingFailure(save(), QStringLiteral("account save")); });
    m_form->saveButton->setObjectName(QStringLiteral("account-save-action"));
    column->addWidget(m_form->saveButton);
    column->addSpacing(EditTokens::headerGap);
    auto *email = new GlassLabel(QString(), EditTokens::emailSize);
    email->setObjectName(QStringLiteral("account-email"));
    // Keeps the address in its written order in right-to-left languages.
    email->setLayoutDirection(Qt::LeftToRight);
    email->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    email->setAlpha(EditTokens::emailAlpha);
    m_form->email = email;
    column->addWidget(email);
    // Takes up the spare height, so the form stays together at the top of a tall page.
    column->addStretch();
    setScrollContent(scroll, sheet);
    // Has to come after every member of m_form is set, since refreshForm uses them all.
    refreshForm();
    return scroll;
}

// Writes the current state into the form, whichever notice brought it here. It leaves the text
// fields alone: their text is the source of the drafts, and setting it again would disturb typing.
void AccountEditScreen::refreshForm()
{
    // A session notice can arrive while the loading or error content is shown.
    if (!m_form)
        return;
    // A local validation error comes before the server's message for the same field. With neither,
    // the empty result makes the message return to its hint.
    auto messageOf = [this](AccountField field) -> std::optional<QString> {
        if (const std::optional<AccountFieldError> error = m_controller->fieldError(field))
            return accountFieldErrorText(*error);
        return m_controller->serverMessage(field);
    };
    m_form->nameMessage->show(messageOf(AccountField::name));
    m_form->usernameMessage->show(messageOf(AccountField::username));
    m_form->mobileMessage->show(messageOf(AccountField::mobile));
    const std::optional<AccountSaveError> saveError = m_controller->saveError();
    m_form->saveError->setText(saveError ? saveErrorText(*saveError, m_controller->saveErrorMessage()) : QString());
    ThemeColour::set(m_form->saveError.data(), [](const GlassTheme &glass) { return glass.error(); });
    m_form->saveError->setVisible(saveError.has_value());
    m_form->saveButton->setState(m_controller->saving(), m_controller->canSave());
    // The session can be absent here; the e-mail line is then empty and the artwork seed is 0.
    const std::optional<Session> &session = demoAuthController().session();
    m_form->email->setText(session ? session->email : QString());
    // The picture picked but not saved, else the account's, else the seeded artwork.
    if (const std::optional<AvatarOption> &pending = m_controller->pendingAvatar()) {
        // The seed for the fallback artwork comes from the picture's own id here and in the next
        // branch; the account's artSeed serves only when there is no picture at all.
        m_form->preview->setSource(pending->url, avatarFallbackSeed(pending->id), MediaShape::circle, GlassGlyph::person);
    } else if (m_controller->baseline() && m_controller->baseline()->avatar) {
        const AccountAvatar &avatar = *m_controller->baseline()->avatar;
        m_form->preview->setSource(avatar.url, avatarFallbackSeed(avatar.id), MediaShape::circle, GlassGlyph::person);
    } else {
        m_form->preview->setSource(std::nullopt, session ? session->artSeed : 0, MediaShape::circle, GlassGlyph::person);
    }
}

// Leaves the page only after a successful save. A refusal at the gate or a failed save ends here
// without a toast; a save error is shown by refreshForm.
QCoro::Task<void> AccountEditScreen::save()
{
    QPointer<AccountEditScreen> self(this);
    // The account is not a restricted profile's to change.
    auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
    // The screen may be destroyed during the wait, so self is tested after it and before
    // m_controller is used again.
    if (!co_await std::move(changing) || !self)
        co_return;
    auto saving = m_controller->save();
    const bool saved = co_await std::move(saving);
    if (!saved || !self)
        co_return;
    GlassToast::show(self, appLocalizations().accountEditSaved, {.kind = GlassToastKind::success});
    leaveForm(QStringLiteral("/auth"));
}

// The result has three outcomes: nothing when the picker was dismissed, a picked picture, or the
// remaining alternative, which leads to the premium page.
QCoro::Task<void> AccountEditScreen::openPicker()
{
    QPointer<AccountEditScreen> self(this);
    std::optional<QString> selected;
    // Follows the same order as the preview in refreshForm, a pending pick before the saved
    // picture, so the picker marks the picture the form is showing.
    if (m_controller->pendingAvatar())
        selected = m_controller->pendingAvatar()->id;
    else if (m_controller->baseline() && m_controller->baseline()->avatar)
        selected = m_controller->baseline()->avatar->id;
    auto picking = m_pickAvatar(this, appAccountRepository(), selected);
    const std::optional<AvatarPickResult> result = co_await std::move(picking);
    if (!self || !result)
        co_return;
    if (const auto *picked = std::get_if<AvatarPicked>(&*result)) {
        // The pick is only handed to the controller; nothing is saved until the user saves the
        // form.
        self->m_controller->pickAvatar(picked->option);
    } else if (Router *router = appHistory().router()) {
        router->go(QStringLiteral("/premium"));
    }
}

}

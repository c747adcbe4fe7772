/*
 * Collects an e-mail and a password, checks both on the page and passes them to the auth
 * controller. The constructor lays out the form and leads the Return key of the password field and
 * the submit button to the same submit(). That method shows or clears the field errors and, when
 * both values pass, starts signIn() as a coroutine, which moves on through continueAfterSignIn()
 * once the login succeeds. The links to the password reset and to registration hand on the return
 * target this page was opened with.
 */
#include "LoginScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/TypedTextMemory.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AuthValidators.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

LoginScreen::LoginScreen(std::optional<QString> from, QWidget *parent)
    : AuthFormScreen(appLocalizations().authLoginTitle, appLocalizations().authLoginSubtitle, GlassGlyph::person,
                     std::move(from), parent),
      m_email(emailField(QStringLiteral("login-email"))),
      m_password(new ObscuredGlassTextField(appLocalizations().authPassword)),
      m_emailError(new AuthFieldError), m_passwordError(new AuthFieldError)
{
    const AppLocalizations &l10n = appLocalizations();
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    m_password->setObjectName(QStringLiteral("login-password"));
    // Back from the password reset, the form still holds the address typed into it (the
    // password is never kept).
    new TypedTextMemory(m_email, QStringLiteral("login-email"));
    m_emailError->setObjectName(QStringLiteral("login-email-error"));
    m_passwordError->setObjectName(QStringLiteral("login-password-error"));
    AuthFieldGlyph::attach(m_password, GlassGlyph::lock);
    column->addWidget(new AuthFieldGroup({{m_email, {m_emailError}}, {m_password, {m_passwordError}}}));
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::submit);

    auto *forgot = new AppTextButton(l10n.authForgotPassword);
    forgot->setObjectName(QStringLiteral("login-forgot"));
    // Inside the constructor the parameter "from" hides the base class's accessor, hence the
    // explicit this->. The parameter itself was already moved into the base, so the target has to
    // be read from there.
    forgot->setOnPressed([this] { goAuth(QStringLiteral("/forgot-password"), this->from()); });
    column->addWidget(forgot, 0, Qt::AlignTrailing);
    column->addSpacing(AuthFormTokens::smallGap);
    column->addWidget(controllerBanner());
    auto *submitButton = primaryButton(l10n.authLoginTitle, [this] { submit(); });
    submitButton->setObjectName(QStringLiteral("login-submit"));
    column->addWidget(submitButton);
    addSocialButtons(column);
    addDemoNote(column, AuthFormTokens::noteGap, l10n.authDemoNoteCredentials);
    column->addSpacing(AuthFormTokens::gap);
    auto *toRegister = new AuthSwitchLine(l10n.authNewPrompt, l10n.authCreateAccountLink,
                                          [this] { goAuth(QStringLiteral("/register"), this->from()); });
    toRegister->action()->setObjectName(QStringLiteral("login-to-register"));
    column->addWidget(toRegister);
    setContent(content);

    // After the first frame, so the notices land on a laid-out page.
    QTimer::singleShot(0, this, &LoginScreen::showCompletedNotices);
}

// The two checks are independent, so both toasts can come up on one visit.
void LoginScreen::showCompletedNotices()
{
    const AppLocalizations &l10n = appLocalizations();
    AuthController &controller = demoAuthController();
    if (controller.consumePasswordResetCompleted())
        GlassToast::show(this, l10n.authPasswordUpdatedToast,
                         {.kind = GlassToastKind::success, .position = GlassToastPosition::top});
    if (controller.consumeAccountDeletionCompleted())
        GlassToast::show(this, l10n.authAccountDeletedToast,
                         {.kind = GlassToastKind::info, .position = GlassToastPosition::top});
}

// Return can be pressed again while a login is running; the busy check makes that second press do
// nothing.
void LoginScreen::submit()
{
    if (demoAuthController().busy())
        return;
    const std::optional<QString> emailError = validateAuthEmail(m_email->text());
    // The password is only tested for being empty and is never trimmed: a single space passes and
    // is sent as typed, whereas the e-mail loses its outer spaces.
    const std::optional<QString> passwordError =
        m_password->text().isEmpty() ? std::optional(QStringLiteral("auth.validation.passwordRequired")) : std::nullopt;
    // Both results are set before the early return, nullopt included, so two bad fields show two
    // errors at once and a corrected field loses its old one.
    m_emailError->setKey(emailError);
    m_passwordError->setKey(passwordError);
    if (emailError || passwordError)
        return;
    startReportingFailure(signIn(m_email->text().trimmed(), m_password->text()), QStringLiteral("sign-in"));
}

// Takes the strings by value because the coroutine outlives submit()'s temporaries. The page may
// be closed while the login is awaited; the guarded pointer then keeps continueAfterSignIn() from
// being called on a destroyed page.
QCoro::Task<void> LoginScreen::signIn(QString email, QString password)
{
    QPointer<LoginScreen> self(this);
    auto signingIn = demoAuthController().login(email, password);
    const bool signedIn = co_await std::move(signingIn);
    if (signedIn && self)
        self->continueAfterSignIn();
}

}

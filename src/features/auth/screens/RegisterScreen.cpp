/*
 * Builds the sign-up form once in the constructor and runs it through submit() and
 * createAccount(). Return in the password confirmation and the button both end in submit(), which
 * checks the fields, shows their errors and stops, or starts the account request. createAccount()
 * awaits the shared auth controller and moves on only after success. While that controller reports
 * busy, a further submit is ignored.
 */
#include "RegisterScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AuthValidators.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "features/auth/widgets/NewPasswordFields.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

RegisterScreen::RegisterScreen(std::optional<QString> from, QWidget *parent)
    : AuthFormScreen(appLocalizations().authRegisterTitle, appLocalizations().authRegisterSubtitle,
                     GlassGlyph::person, std::move(from), parent),
      m_name(plainField(QStringLiteral("register-name"), appLocalizations().authName, GlassGlyph::person)),
      m_email(emailField(QStringLiteral("register-email"))),
      m_passwords(new NewPasswordFields(QStringLiteral("register"), appLocalizations().authPassword,
                                        appLocalizations().authConfirmPassword, this)),
      m_nameError(new AuthFieldError), m_emailError(new AuthFieldError)
{
    const AppLocalizations &l10n = appLocalizations();
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    m_nameError->setObjectName(QStringLiteral("register-name-error"));
    m_emailError->setObjectName(QStringLiteral("register-email-error"));
    // The error labels are created without a parent; the group's layout adopts them with their
    // fields. Joining groupFields() to the list lets one group shape the corners and the Return
    // order across name, e-mail and passwords.
    column->addWidget(new AuthFieldGroup(QList<AuthGroupField>{{m_name, {m_nameError}}, {m_email, {m_emailError}}}
                                         + m_passwords->groupFields()));
    connect(m_passwords->confirmation(), &QLineEdit::returnPressed, this, &RegisterScreen::submit);

    column->addSpacing(AuthFormTokens::sectionGap);
    column->addWidget(controllerBanner());
    auto *submitButton = primaryButton(l10n.authRegisterTitle, [this] { submit(); });
    submitButton->setObjectName(QStringLiteral("register-submit"));
    column->addWidget(submitButton);
    column->addSpacing(AuthFormTokens::gap);
    auto *terms = new GlassLabel(l10n.authTermsNote, AuthFormTokens::noteSize);
    terms->setLines(GlassLabel::Lines::wrap);
    terms->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    terms->setAlpha(AuthFormTokens::noteAlpha);
    column->addWidget(terms);
    addSocialButtons(column);
    addDemoNote(column, AuthFormTokens::noteGap, l10n.authDemoNoteCredentials);
    column->addSpacing(AuthFormTokens::gap);
    // The constructor's own `from` was moved into the base and hides the method of that name,
    // hence this->from().
    auto *toLogin = new AuthSwitchLine(QString(), l10n.authHaveAccountLink,
                                       [this] { goAuth(QStringLiteral("/login"), this->from()); });
    toLogin->action()->setObjectName(QStringLiteral("register-to-login"));
    column->addWidget(toLogin);
    setContent(content);
}

void RegisterScreen::submit()
{
    if (demoAuthController().busy())
        return;
    // The checks all run before the return, so one press marks each wrong field. validate() has
    // its own line because inside the || it would be skipped after an earlier error.
    const std::optional<QString> nameError = validateDisplayName(m_name->text());
    const std::optional<QString> emailError = validateAuthEmail(m_email->text());
    m_nameError->setKey(nameError);
    m_emailError->setKey(emailError);
    const bool passwordsValid = m_passwords->validate();
    if (nameError || emailError || !passwordsValid)
        return;
    // Name and e-mail lose their outer spaces; the password goes out exactly as typed, since a
    // space may be part of it.
    startReportingFailure(createAccount(m_name->text().trimmed(), m_email->text().trimmed(),
                                        m_passwords->password()->text()),
                          QStringLiteral("registration"));
}

QCoro::Task<void> RegisterScreen::createAccount(QString name, QString email, QString password)
{
    // The page may be destroyed while the request runs. The QPointer then turns null, so test it
    // after the co_await before touching any member.
    QPointer<RegisterScreen> self(this);
    auto registering = demoAuthController().registerAccount(name, email, password);
    const bool registered = co_await std::move(registering);
    if (registered && self)
        self->continueAfterSignIn();
}

}

/*
 * Runs the password reset page as three contents: incomplete, form and done. The constructor picks
 * one of the first two from the token; submit() checks the form and starts reset(), which swaps in
 * the done content after the controller reports success. Each show method records its state, fills
 * a fresh column and hands it to setContent() last. The e-mail and password members are set only
 * by showForm(), so submit() must be reached from the form alone.
 */
#include "ResetPasswordScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AuthValidators.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/NewPasswordFields.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

struct ResetPasswordTokens {
    static constexpr qreal doneIconSize = 48;
    static constexpr qreal doneTitleSize = 20;
    static constexpr qreal doneBodySize = 15;
    static constexpr qreal doneBodyAlpha = 0.6;
    static constexpr int doneGap = 24;
};

}

ResetPasswordScreen::ResetPasswordScreen(std::optional<QString> from, std::optional<QString> email,
                                         std::optional<QString> token, QWidget *parent)
    : AuthFormScreen(appLocalizations().authResetTitle, appLocalizations().authResetSubtitle, GlassGlyph::lock,
                     std::move(from), parent),
      m_token(token.value_or(QString()).trimmed())
{
    // A missing, empty or blank token counts as none: three spaces are trimmed to an empty string
    // and lead to showIncomplete(). m_token is therefore not empty whenever the form shows.
    if (m_token.isEmpty())
        showIncomplete();
    else
        showForm(email.value_or(QString()));
}

void ResetPasswordScreen::showIncomplete()
{
    const AppLocalizations &l10n = appLocalizations();
    m_state = State::incomplete;
    // The base was constructed with the form's subtitle, so it has to be replaced here; showForm()
    // keeps it.
    scaffold()->setHeader(l10n.authResetTitle, l10n.authResetIncompleteSubtitle);
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    auto *request = primaryButton(l10n.authSendResetLink,
                                  [this] { goAuth(QStringLiteral("/forgot-password"), this->from()); });
    request->setObjectName(QStringLiteral("reset-request-new"));
    column->addWidget(request);
    column->addSpacing(AuthFormTokens::gap);
    auto *back = new AuthSwitchLine(QString(), l10n.authBackToSignIn,
                                    [this] { goAuth(QStringLiteral("/login"), this->from()); });
    back->action()->setObjectName(QStringLiteral("reset-back"));
    column->addWidget(back);
    setContent(content);
}

void ResetPasswordScreen::showForm(const QString &email)
{
    const AppLocalizations &l10n = appLocalizations();
    m_state = State::form;
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    m_email = emailField(QStringLiteral("reset-email"));
    // The address from the link is only a starting value: submit() reads the field, with whatever
    // the user changed in it.
    m_email->setText(email);
    m_emailError = new AuthFieldError;
    m_emailError->setObjectName(QStringLiteral("reset-email-error"));
    m_passwords = new NewPasswordFields(QStringLiteral("reset"), l10n.authNewPassword, l10n.authConfirmNewPassword, this);
    column->addWidget(
        new AuthFieldGroup(QList<AuthGroupField>{{m_email, {m_emailError}}} + m_passwords->groupFields()));
    connect(m_passwords->confirmation(), &QLineEdit::returnPressed, this, &ResetPasswordScreen::submit);
    column->addSpacing(AuthFormTokens::sectionGap);
    column->addWidget(controllerBanner());
    auto *submitButton = primaryButton(l10n.authSetPassword, [this] { submit(); });
    submitButton->setObjectName(QStringLiteral("reset-submit"));
    column->addWidget(submitButton);
    addDemoNote(column, AuthFormTokens::gap, l10n.authDemoNotePassword);
    column->addSpacing(AuthFormTokens::gap);
    auto *back = new AuthSwitchLine(QString(), l10n.authBackToSignIn,
                                    [this] { goAuth(QStringLiteral("/login"), this->from()); });
    back->action()->setObjectName(QStringLiteral("reset-back"));
    column->addWidget(back);
    setContent(content);
}

void ResetPasswordScreen::showDone()
{
    const AppLocalizations &l10n = appLocalizations();
    m_state = State::done;
    // The form's subtitle no longer applies after success, so it is passed empty and the body text
    // below carries the message.
    scaffold()->setHeader(l10n.authResetTitle, QString());
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    // The colour is given as a function of the theme, so no theme has to be known while the
    // content is being built.
    auto *mark = new GlassGlyphView(GlassGlyph::check, ResetPasswordTokens::doneIconSize,
                                    [](const GlassTheme &glass) { return glass.success; });
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(AuthFormTokens::gap);
    auto *title = new GlassLabel(l10n.authResetDoneTitle, ResetPasswordTokens::doneTitleSize, QFont::Bold);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(title);
    column->addSpacing(AuthFormTokens::smallGap);
    auto *body = new GlassLabel(l10n.authResetDoneBody, ResetPasswordTokens::doneBodySize);
    body->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    body->setAlpha(ResetPasswordTokens::doneBodyAlpha);
    column->addWidget(body);
    column->addSpacing(ResetPasswordTokens::doneGap);
    auto *signIn = primaryButton(l10n.authLoginTitle, [this] { goAuth(QStringLiteral("/login"), this->from()); });
    signIn->setObjectName(QStringLiteral("reset-sign-in"));
    column->addWidget(signIn);
    setContent(content);
}

void ResetPasswordScreen::submit()
{
    // Return in the confirmation field gets here without the button, so the guard against a second
    // request has to stand in this method.
    if (demoAuthController().busy())
        return;
    // The error is set for a valid address too, which clears the last message. validate() runs
    // before the joint test, so e-mail and password mistakes show at once.
    const std::optional<QString> emailError = validateAuthEmail(m_email->text());
    m_emailError->setKey(emailError);
    const bool passwordsValid = m_passwords->validate();
    if (emailError || !passwordsValid)
        return;
    startReportingFailure(reset(m_email->text().trimmed(), m_passwords->password()->text()),
                          QStringLiteral("password reset"));
}

QCoro::Task<void> ResetPasswordScreen::reset(QString email, QString password)
{
    // Taken before the first suspension, while the page surely exists. After the co_await the page
    // may be gone, so nothing may go through `this` until the pointer is tested.
    QPointer<ResetPasswordScreen> self(this);
    auto resetting = demoAuthController().resetPassword(email, password, m_token);
    const bool done = co_await std::move(resetting);
    // On failure the form stays with what was typed. If the page is gone, the completed mark is
    // not taken here and stays with the controller.
    if (!done || !self)
        co_return;
    // Taken here, so the sign-in page opened next does not announce it again.
    demoAuthController().consumePasswordResetCompleted();
    self->showDone();
}

}

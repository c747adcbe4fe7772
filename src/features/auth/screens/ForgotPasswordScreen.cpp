/*
 * Asks for an e-mail address, requests a reset link through the auth controller and then replaces
 * the form with a confirmation. submit checks the input and starts send, which on success stores
 * the address in m_sentTo and calls showSent; resend repeats the request for that stored address.
 * Both views are content of the same page, each with its own banner and main button.
 */
#include "ForgotPasswordScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AuthValidators.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

struct ForgotPasswordTokens {
    static constexpr qreal emailSize = 16;
    static constexpr qreal bodySize = 15;
    static constexpr qreal bodyAlpha = 0.6;
    static constexpr int beforeBanner = 24;
};

}

ForgotPasswordScreen::ForgotPasswordScreen(std::optional<QString> from, QWidget *parent)
    : AuthFormScreen(appLocalizations().authForgotTitle, appLocalizations().authForgotSubtitle, GlassGlyph::lock,
                     std::move(from), parent)
{
    showForm();
}

// m_email and m_emailError point into the content built here, and submit reads them. It is started
// by this form's Return key and button, not by the confirmation view.
void ForgotPasswordScreen::showForm()
{
    const AppLocalizations &l10n = appLocalizations();
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    m_email = emailField(QStringLiteral("forgot-email"));
    m_emailError = new AuthFieldError;
    m_emailError->setObjectName(QStringLiteral("forgot-email-error"));
    column->addWidget(new AuthFieldGroup({AuthGroupField(m_email, {m_emailError})}));
    connect(m_email, &QLineEdit::returnPressed, this, &ForgotPasswordScreen::submit);
    column->addSpacing(AuthFormTokens::sectionGap);
    column->addWidget(controllerBanner());
    auto *submitButton = primaryButton(l10n.authSendResetLink, [this] { submit(); });
    submitButton->setObjectName(QStringLiteral("forgot-submit"));
    column->addWidget(submitButton);
    addDemoNote(column, AuthFormTokens::gap, l10n.authDemoNoteEmail);
    column->addSpacing(AuthFormTokens::gap);
    // The return target is passed along, so signing in afterwards can still lead to where the user
    // was heading.
    auto *back = new AuthSwitchLine(QString(), l10n.authBackToSignIn,
                                    [this] { goAuth(QStringLiteral("/login"), this->from()); });
    back->action()->setObjectName(QStringLiteral("forgot-back"));
    column->addWidget(back);
    setContent(content);
}

void ForgotPasswordScreen::showSent()
{
    const AppLocalizations &l10n = appLocalizations();
    // The title stays the same; only the subtitle tells the two views apart.
    scaffold()->setHeader(l10n.authForgotTitle, l10n.authForgotSentSubtitle);
    QWidget *content = nullptr;
    QVBoxLayout *column = newColumn(content);
    auto *email = new GlassLabel(m_sentTo.value_or(QString()), ForgotPasswordTokens::emailSize, QFont::DemiBold);
    email->setObjectName(QStringLiteral("forgot-sent-email"));
    // An address reads left to right in every language.
    email->setLayoutDirection(Qt::LeftToRight);
    email->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(email);
    column->addSpacing(AuthFormTokens::smallGap);
    auto *body = new GlassLabel(l10n.authForgotSentBody, ForgotPasswordTokens::bodySize);
    body->setLines(GlassLabel::Lines::wrap);
    body->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    body->setAlpha(ForgotPasswordTokens::bodyAlpha);
    column->addWidget(body);
    column->addSpacing(ForgotPasswordTokens::beforeBanner);
    column->addWidget(controllerBanner());
    // Made with primaryButton although it only navigates, so it follows the controller and is
    // disabled while a resend is running.
    auto *back = primaryButton(l10n.authBackToSignIn, [this] { goAuth(QStringLiteral("/login"), this->from()); });
    back->setObjectName(QStringLiteral("forgot-sent-back"));
    column->addWidget(back);
    column->addSpacing(AuthFormTokens::smallGap);
    auto *again = new AppTextButton(l10n.authResend);
    again->setObjectName(QStringLiteral("forgot-resend"));
    again->setOnPressed([this] { startReportingFailure(resend(), QStringLiteral("reset link resend")); });
    column->addWidget(again, 0, Qt::AlignHCenter);
    addDemoNote(column, AuthFormTokens::gap, l10n.authDemoNoteEmail);
    setContent(content);
}

void ForgotPasswordScreen::submit()
{
    // The button is disabled while the controller is busy, but the Return key in the field is not,
    // so a second request has to be stopped here.
    if (demoAuthController().busy())
        return;
    const std::optional<QString> error = validateAuthEmail(m_email->text());
    // Set on success too, so that a corrected address clears the earlier error.
    m_emailError->setKey(error);
    if (error)
        return;
    // The trimmed text is used for the request and, through m_sentTo, for the confirmation and
    // each resend.
    startReportingFailure(send(m_email->text().trimmed()), QStringLiteral("reset link"));
}

// The address is taken by value because the coroutine needs it after the wait, when the caller's
// temporary string is gone.
QCoro::Task<void> ForgotPasswordScreen::send(QString email)
{
    QPointer<ForgotPasswordScreen> self(this);
    auto sending = demoAuthController().sendForgotPassword(email);
    const bool sent = co_await std::move(sending);
    // After a failure the form stays with the typed address, ready for another try.
    if (!sent || !self)
        co_return;
    // Stored before showSent, which reads it for the label.
    self->m_sentTo = email;
    self->showSent();
}

QCoro::Task<void> ForgotPasswordScreen::resend()
{
    // The resend button does not follow the controller's busy state, so m_resending turns away a
    // second tap during the wait. The other test protects the dereference of m_sentTo below.
    if (m_resending || !m_sentTo)
        co_return;
    m_resending = true;
    QPointer<ForgotPasswordScreen> self(this);
    auto sending = demoAuthController().sendForgotPassword(*m_sentTo);
    const bool sent = co_await std::move(sending);
    // Tested before any member is touched, since the page may have been closed during the wait.
    if (!self)
        co_return;
    // Cleared whether or not the link was sent, so a failed resend can be tried again.
    self->m_resending = false;
    if (sent)
        GlassToast::show(self, appLocalizations().authResentToast,
                         {.kind = GlassToastKind::success, .position = GlassToastPosition::top});
}

}

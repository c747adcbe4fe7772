/*
 * Supplies the shared behaviour of the authentication pages around the one AuthController. A page
 * gets a column from newColumn, fills it with the fields, banner and buttons made here, and passes
 * it to setContent. Banners and buttons are remembered through weak pointers, and
 * refreshFromController updates them at each controller notice, so a page can replace its content
 * more than once.
 */
#include "AuthFormScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/platform/PlatformCapabilities.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/GoogleBrandButton.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zel {

// m_scaffold is built from m_from after the argument has been moved into it, which works because
// the header declares m_from first; swapping the two members would pass an unset value.
AuthFormScreen::AuthFormScreen(const QString &title, const QString &subtitle, GlassGlyph icon,
                               std::optional<QString> from, QWidget *parent)
    : QWidget(parent), m_from(std::move(from)), m_scaffold(new AuthScaffold(title, subtitle, icon, m_from))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    connect(&demoAuthController(), &ChangeNotifier::changed, this, &AuthFormScreen::refreshFromController);
}

QVBoxLayout *AuthFormScreen::newColumn(QWidget *&content)
{
    content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

void AuthFormScreen::setContent(QWidget *content)
{
    m_scaffold->setContent(content);
    // New banners and buttons would otherwise stay in their initial state until the controller's
    // next notice.
    refreshFromController();
}

GlassTextField *AuthFormScreen::emailField(const QString &name)
{
    auto *field = plainField(name, appLocalizations().authEmail, GlassGlyph::mail);
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    return field;
}

GlassTextField *AuthFormScreen::plainField(const QString &name, const QString &placeholder, GlassGlyph glyph)
{
    auto *field = new GlassTextField(placeholder);
    field->setObjectName(name);
    AuthFieldGlyph::attach(field, glyph);
    return field;
}

AuthErrorBanner *AuthFormScreen::controllerBanner()
{
    auto *banner = new AuthErrorBanner;
    banner->setObjectName(QStringLiteral("auth-error-banner"));
    m_banners << banner;
    return banner;
}

AuthPrimaryButton *AuthFormScreen::primaryButton(const QString &label, std::function<void()> onTap)
{
    auto *button = new AuthPrimaryButton(label, std::move(onTap));
    m_buttons << button;
    return button;
}

void AuthFormScreen::refreshFromController()
{
    const AuthController &controller = demoAuthController();
    // A widget that has been destroyed reads as null and is skipped; its entry stays in the list.
    for (const QPointer<AuthErrorBanner> &banner : std::as_const(m_banners)) {
        if (banner)
            banner->show(controller.errorKey(), controller.errorMessage());
    }
    for (const QPointer<AuthPrimaryButton> &button : std::as_const(m_buttons)) {
        // The button is available exactly when the controller is not busy. The state of the fields
        // plays no part, so a page has to validate its input in the tap handler.
        if (button)
            button->setState(controller.busy(), !controller.busy());
    }
}

void AuthFormScreen::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The error is kept then, as the user has not opened the form anew.
    if (!event->spontaneous())
        demoAuthController().clearError();
    QWidget::showEvent(event);
}

void AuthFormScreen::addSocialButtons(QVBoxLayout *column)
{
    // Leaves before anything is created, so no lone divider or gap remains.
    if (!PlatformCapabilities::canGoogleSignIn())
        return;
    auto *box = new QWidget;
    auto *social = new QVBoxLayout(box);
    social->setContentsMargins(0, AuthFormTokens::socialTop, 0, 0);
    social->setSpacing(AuthFormTokens::socialTop);
    social->addWidget(new AuthOrDivider);
    auto *google = new GoogleBrandButton(
        [this] { startReportingFailure(signInWithGoogle(), QStringLiteral("Google sign-in")); },
        AuthFormTokens::googleMaxWidth);
    google->setObjectName(QStringLiteral("auth-google"));
    google->setMaximumWidth(AuthFormTokens::googleMaxWidth);
    social->addWidget(google, 0, Qt::AlignHCenter);
    column->addWidget(box);
}

// Moves on only after success and while the page still exists; after a failure the page stays as
// it is.
QCoro::Task<void> AuthFormScreen::signInWithGoogle()
{
    QPointer<AuthFormScreen> self(this);
    auto signingIn = demoAuthController().signInWithSocial();
    const bool signedIn = co_await std::move(signingIn);
    if (signedIn && self)
        self->continueAfterSignIn();
}

void AuthFormScreen::addDemoNote(QVBoxLayout *column, int gapBefore, const QString &text)
{
    // The real service does receive what is typed: saying otherwise would mislead.
    if (!appAuthRepository().isDemo())
        return;
    // Added after the test, so the real service leaves no empty gap.
    column->addSpacing(gapBefore);
    auto *note = new DemoNote(text);
    note->setObjectName(QStringLiteral("auth-demo-note"));
    column->addWidget(note);
}

void AuthFormScreen::continueAfterSignIn()
{
    // The target drawn from m_from, or "/" when there is none, is only the fallback handed to the
    // controller, whose pending route comes first.
    const QString fallback = authReturnTarget(m_from).value_or(QStringLiteral("/"));
    goAfterAuth(demoAuthController().consumeRedirectRoute(fallback));
}

}

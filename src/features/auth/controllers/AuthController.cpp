/*
 * Runs the account requests (sign-in, sign-up, password reset, deletion, logout) against the
 * repository and holds their visible state: busy, error, session and completion flags. Each action
 * sets busy and announces it, awaits the repository, records an error or the new state, and ends
 * in finish, which announces the result in one signal. The controller may be destroyed during a
 * wait, so each coroutine checks a QPointer to itself before touching members. The session also
 * follows the repository's authState signal, so it can change with no action running here.
 */
#include "AuthController.h"

#include "base/ProcessServices.h"
#include "core/analytics/AnalyticsService.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/storage/KeyValueStore.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthException.h"
#include "features/auth/data/AuthRepository.h"
#include "GuestDataMigration.h"
#include "PendingIntent.h"

#include <QPointer>

namespace zel {
namespace {

// Turns an empty server text into no message, so that a stored message from this path is never
// blank.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

}

AuthController::AuthController(AuthRepository &repository, PendingIntent &intent, QObject *parent)
    : ChangeNotifier(parent), m_repository(repository), m_intent(intent), m_session(repository.currentSession())
{
    connect(&m_repository, &AuthRepository::authState, this, [this](AuthEvent event) {
        // Dropped without asking the repository, so it does not matter whether its own session is
        // already cleared when the signal arrives.
        if (event == AuthEvent::unauthenticated)
            m_session.reset();
        else
            m_session = m_repository.currentSession();
        emit changed();
    });
}

// The old error is cleared before the signal, so listeners never see a new request together with
// the previous failure.
void AuthController::begin()
{
    m_busy = true;
    m_errorKey.reset();
    m_errorMessage.reset();
    emit changed();
}

void AuthController::clearError()
{
    // Emits nothing while a request runs or when there is no error, so frequent calls do not wake
    // listeners needlessly.
    if (m_busy || (!m_errorKey && !m_errorMessage))
        return;
    m_errorKey.reset();
    m_errorMessage.reset();
    emit changed();
}

// Hands its argument back so that an action can end in one statement. Any error or new session
// must be stored before this call, because its signal is what announces them.
bool AuthController::finish(bool succeeded)
{
    m_busy = false;
    emit changed();
    return succeeded;
}

// Emits no signal; the finish that follows announces the error and the end of the busy state
// together.
void AuthController::fail(const QString &key, std::optional<QString> message)
{
    m_errorKey = key;
    m_errorMessage = std::move(message);
}

void AuthController::failFromApi(const ApiException &failure, const QString &fallbackKey)
{
    // The first two codes have their own text key and drop the server's wording. A validation
    // error prefers the first detail over the general message: during a login, a detail "too
    // short" gives the key auth.error.loginFailed with the message "too short". Other codes keep
    // the fallback key and any non-empty server message.
    if (failure.code() == QLatin1String("INVALID_CREDENTIALS"))
        fail(QStringLiteral("auth.error.wrongCredentials"));
    else if (failure.code() == QLatin1String("ACCOUNT_DEACTIVATED"))
        fail(QStringLiteral("auth.error.accountDeactivated"));
    else if (failure.code() == QLatin1String("VALIDATION_ERROR"))
        fail(fallbackKey, failure.firstDetailMessage() ? failure.firstDetailMessage() : nonEmpty(failure.message()));
    else
        fail(fallbackKey, nonEmpty(failure.message()));
}

// Must receive the scope the guest was using before the request, since the guest's data is moved
// from there to the user's id. Analytics may be absent, and is then skipped.
void AuthController::afterSignIn(const Session &session, const QString &guestScope, const AuthTelemetry &telemetry)
{
    migrateGuestData(appPreferences(), guestScope, session.userId);
    startPushRegistration();
    if (AnalyticsService *analytics = appAnalytics()) {
        if (telemetry.isSignUp)
            analytics->logSignUp(telemetry.method);
        else
            analytics->logLogin(telemetry.method);
    }
}

QCoro::Task<bool> AuthController::emailFlow(bool isRegistration, QString displayName, QString email, QString password)
{
    const QPointer<AuthController> self(this);
    const QString fallbackKey =
        isRegistration ? QStringLiteral("auth.error.registerFailed") : QStringLiteral("auth.error.loginFailed");
    begin();
    // Read before the request, because a sign-in can switch the active profile:
    // keepActiveProfilePerAccount adopts the account's remembered profile on authState. Read
    // afterwards, this could name that profile instead of the guest's scope.
    const QString guestScope = activeProfileId().value();
    std::optional<Session> session;
    try {
        // Name and email are trimmed but the password is sent as typed, since spaces can be part
        // of it.
        QCoro::Task<Session> request = isRegistration
            ? m_repository.registerAccount(displayName.trimmed(), email.trimmed(), password)
            : m_repository.login(email.trimmed(), password);
        // The first matching handler wins, so the two that know a precise reason stand before the
        // general one. Each leaves session empty, which is what marks the failure below.
        session = co_await std::move(request);
    } catch (const AuthException &failure) {
        if (self)
            fail(failure.key());
    } catch (const ApiException &failure) {
        if (self)
            failFromApi(failure, fallbackKey);
    } catch (const AppException &) {
        if (self)
            fail(fallbackKey);
    }
    // With the controller gone the caller still learns whether the sign-in worked, but nothing is
    // stored and afterSignIn does not run.
    if (!self)
        co_return session.has_value();
    if (!session)
        co_return finish(false);
    // Set before finish, so listeners told that the request is over already find the session.
    m_session = session;
    afterSignIn(*session, guestScope, AuthTelemetry{isRegistration, QStringLiteral("email")});
    co_return finish(true);
}

QCoro::Task<bool> AuthController::login(QString email, QString password)
{
    return emailFlow(false, QString(), std::move(email), std::move(password));
}

QCoro::Task<bool> AuthController::registerAccount(QString displayName, QString email, QString password)
{
    return emailFlow(true, std::move(displayName), std::move(email), std::move(password));
}

QCoro::Task<bool> AuthController::signInWithSocial()
{
    const QPointer<AuthController> self(this);
    begin();
    const QString guestScope = activeProfileId().value();
    std::optional<Session> session;
    bool failed = false;
    try {
        QCoro::Task<std::optional<Session>> request = m_repository.signInWithSocial(QStringLiteral("Google"));
        session = co_await std::move(request);
    } catch (const AuthException &failure) {
        failed = true;
        if (self)
            fail(failure.key());
    } catch (const AppException &) {
        failed = true;
        if (self)
            fail(QStringLiteral("auth.error.socialFailed"));
    }
    if (!self)
        co_return session.has_value();
    // The request can also return no session without throwing. That ends as false with no error
    // set, because begin cleared the old one and nothing called fail.
    if (failed || !session)
        co_return finish(false);
    m_session = session;
    // This path is logged as a login, never as a sign-up, as the flag is fixed to false.
    afterSignIn(*session, guestScope, AuthTelemetry{false, QStringLiteral("Google")});
    co_return finish(true);
}

QCoro::Task<bool> AuthController::sendForgotPassword(QString email)
{
    const QPointer<AuthController> self(this);
    begin();
    bool succeeded = true;
    try {
        QCoro::Task<void> request = m_repository.sendPasswordReset(email.trimmed());
        co_await std::move(request);
    } catch (const AppException &) {
        // Only noted here; the error is stored after the check that the controller still exists.
        // Every failure gets the same key, whatever its cause.
        succeeded = false;
    }
    if (!self)
        co_return succeeded;
    if (!succeeded)
        fail(QStringLiteral("auth.error.forgotPasswordFailed"));
    co_return finish(succeeded);
}

QCoro::Task<bool> AuthController::resetPassword(QString email, QString newPassword, QString resetToken)
{
    const QPointer<AuthController> self(this);
    begin();
    bool succeeded = true;
    try {
        // Email and token are trimmed, the new password is not.
        QCoro::Task<void> request = m_repository.resetPassword(email.trimmed(), newPassword, resetToken.trimmed());
        co_await std::move(request);
    } catch (const AppException &) {
        succeeded = false;
    }
    if (!self)
        co_return succeeded;
    // The flag is raised before finish, so the signal that ends the busy state already carries it.
    if (succeeded)
        m_passwordResetCompleted = true;
    else
        fail(QStringLiteral("auth.error.resetPasswordFailed"));
    co_return finish(succeeded);
}

QCoro::Task<bool> AuthController::deleteAccount(QString password)
{
    const QPointer<AuthController> self(this);
    begin();
    bool succeeded = false;
    try {
        QCoro::Task<void> request = m_repository.deleteAccount(password);
        co_await std::move(request);
        // Reached only when the wait did not throw, so every handler below leaves the result
        // false.
        succeeded = true;
    } catch (const AuthException &failure) {
        if (self)
            fail(failure.key());
    } catch (const ApiException &failure) {
        if (!self)
            co_return false;
        // Both codes are shown as a wrong password; the rest go through the shared mapping with
        // the generic key as fallback.
        if (failure.code() == QLatin1String("INVALID_PASSWORD") || failure.code() == QLatin1String("INVALID_CONFIRMATION"))
            fail(QStringLiteral("auth.error.wrongPassword"));
        else
            failFromApi(failure, QStringLiteral("auth.error.generic"));
    } catch (const AppException &) {
        if (self)
            fail(QStringLiteral("auth.error.generic"));
    }
    if (!self)
        co_return succeeded;
    // Session and completion flag change together before the one signal, so a listener does not
    // see a deleted account still signed in.
    if (succeeded) {
        m_session.reset();
        m_accountDeletionCompleted = true;
    }
    co_return finish(succeeded);
}

// Unlike the other actions this one passes failures on to its caller and records no error. It does
// not go through begin either, so an error already shown stays.
QCoro::Task<void> AuthController::logout(bool allDevices)
{
    const QPointer<AuthController> self(this);
    m_busy = true;
    emit changed();
    try {
        co_await m_repository.logout(allDevices);
    } catch (...) {
        // Ends the busy state before rethrowing, whatever was thrown; otherwise it would stay set.
        // The session is kept, as the logout did not complete.
        if (self)
            finish(false);
        throw;
    }
    if (!self)
        co_return;
    m_session.reset();
    finish(true);
}

QString AuthController::consumeRedirectRoute(const QString &fallback)
{
    // Reading empties the stored route, so it is used once: with "/a" stored, the first call
    // returns "/a" and the next returns the fallback.
    return std::exchange(m_intent.route, std::nullopt).value_or(fallback);
}

namespace {
// Not owned, so an installed controller has to outlive its use here; nullptr brings back the
// process-wide one.
AuthController *g_authControllerOverride = nullptr;
}

AuthController &demoAuthController()
{
    if (g_authControllerOverride)
        return *g_authControllerOverride;
    return ProcessServices::get(
        [] { return std::make_unique<AuthController>(appAuthRepository(), demoPendingIntent()); });
}

void setDemoAuthController(AuthController *controller) { g_authControllerOverride = controller; }

}

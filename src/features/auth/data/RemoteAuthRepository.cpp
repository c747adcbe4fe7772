/*
 * Runs the life of a session: signing in, restoring it at start, renewing its tokens, changing it
 * and ending it. Sign-in and refresh answers meet in storeNewSession(), which writes to the secure
 * store before the session becomes current. The ways out meet in clearSession(), which works in
 * the opposite order, memory first. Before that, leaveWithSession() announces the departing viewer
 * while the session is still there. Listeners learn of these changes through auth events. The
 * client calls back into renewSession() whenever it refreshes.
 */
#include "RemoteAuthRepository.h"

#include "AuthException.h"
#include "core/data/ActiveProfile.h"
#include "core/data/ViewerChange.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "core/platform/PlatformCapabilities.h"
#include "core/storage/SecureStore.h"
#include "GoogleAuthGateway.h"

#include <QLoggingCategory>
#include <QPointer>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcAuthRepository, "zel.auth")

// The service looked at the refresh token and said no. A time-out, rate limiting or a
// server error says nothing about the token: the session stays for the next try.
bool rejectsRefreshToken(const ApiException &failure)
{
    // 401 or 403 rejects the token, while 408, 429 and 503 leave it in place.
    const int status = failure.statusCode();
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// Outside the coroutines, so their frames hold no function-local statics.
void warnAboutStoredSession(const char *what, const SecureStoreException &failure)
{
    qCWarning(lcAuthRepository).noquote() << "the stored session could not be" << what << failure.text();
}

AuthException noKeyring() { return AuthException(QStringLiteral("auth.error.noKeyring")); }

// A sign-in needs somewhere to keep its session, and the session is never written as
// plain text: without a keyring it is refused with that reason before any credentials
// leave the machine. A locked or refusing keyring is left to the write to report.
QCoro::Task<void> requireSessionKeeping(TokenStore tokens)
{
    try {
        // The read serves as a probe and its result is dropped. What matters is whether a keyring
        // answers at all.
        co_await tokens.readSessionJson();
    } catch (const KeychainUnavailableException &) {
        throw noKeyring();
    } catch (const SecureStoreException &) {
    }
}

QCoro::Task<void> writeUpdatedSession(TokenStore tokens, QJsonObject json)
{
    try {
        co_await tokens.writeSessionJson(json);
    } catch (const SecureStoreException &failure) {
        warnAboutStoredSession("updated:", failure);
    }
}

}

RemoteAuthRepository::RemoteAuthRepository(ApiClient &api, DeviceIdentity device, TokenStore tokens,
                                           GoogleAuthGateway *google, QObject *parent)
    : AuthRepository(parent), m_api(api), m_device(std::move(device)), m_tokens(tokens), m_google(google)
{
    // The client keeps this callback, so it holds a QPointer and answers false once the repository
    // is gone.
    m_api.setRefresher([self = QPointer(this)]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->renewSession();
    });
}

// Takes the refresher back out of the client, which therefore has to be alive at this point.
RemoteAuthRepository::~RemoteAuthRepository() { m_api.setRefresher(nullptr); }

// Adds the fields that tell the service which device is asking. Sign-in, registration and refresh
// bodies all pass through here.
QJsonObject RemoteAuthRepository::withDeviceFields(QJsonObject body) const
{
    body.insert(QStringLiteral("device_id"), m_device.id());
    body.insert(QStringLiteral("device_name"), DeviceIdentity::name());
    body.insert(QStringLiteral("platform"), QString::fromLatin1(PlatformCapabilities::telemetryPlatform()));
    return body;
}

QCoro::Task<void> RemoteAuthRepository::restore()
{
    std::optional<QJsonObject> stored;
    try {
        stored = co_await m_tokens.readSessionJson();
    } catch (const SecureStoreException &failure) {
        // A locked keychain is no reason to lose the session: keep it for the next run.
        warnAboutStoredSession("read:", failure);
        co_return;
    }
    if (!stored)
        co_return;
    // C++ does not allow co_await inside a catch handler, so the handler sets a flag and the
    // deletion follows after it.
    bool malformed = false;
    try {
        setCurrentSession(sessionFromJson(*stored));
    } catch (const FormatException &) {
        malformed = true;
    }
    if (!malformed) {
        // Announced from the stored copy without asking the service. sessionConfirmed() is left to
        // storeNewSession(), which works from a fresh answer.
        emitAuthEvent(AuthEvent::authenticated);
        co_return;
    }
    try {
        co_await m_tokens.clear();
    } catch (const SecureStoreException &failure) {
        warnAboutStoredSession("deleted:", failure);
    }
}

QCoro::Task<Session> RemoteAuthRepository::storeNewSession(QJsonObject response)
{
    // Decoded before the write, so an answer that is no session raises here and leaves the stored
    // one untouched.
    Session session = sessionFromJson(response);
    try {
        // Stores the answer as it came, not a copy rebuilt by sessionToJson().
        co_await m_tokens.writeSessionJson(response);
    } catch (const KeychainUnavailableException &) {
        // Other store failures pass through as they are. Either way the lines below are skipped
        // and the current session stays as it was.
        throw noKeyring();
    }
    setCurrentSession(session);
    emitAuthEvent(AuthEvent::authenticated);
    emit sessionConfirmed();
    co_return session;
}

QCoro::Task<Session> RemoteAuthRepository::login(QString email, QString password)
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    // Comes before the request is made, because creating the task already starts sending the
    // credentials.
    co_await requireSessionKeeping(m_tokens);
    QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/login"), withDeviceFields(body), false);
    const QJsonObject response = co_await std::move(request);
    co_return co_await storeNewSession(response);
}

QCoro::Task<Session> RemoteAuthRepository::registerAccount(QString displayName, QString email, QString password)
{
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("display_name"), displayName}};
    co_await requireSessionKeeping(m_tokens);
    QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/register"), withDeviceFields(body), false);
    const QJsonObject response = co_await std::move(request);
    co_return co_await storeNewSession(response);
}

QCoro::Task<Session> RemoteAuthRepository::completeGoogleSignIn(QString idToken, QString nonce,
                                                                std::optional<QString> displayName)
{
    // The nonce goes along with the ID token, both as the gateway's sign-in returned them.
    QJsonObject body{{QStringLiteral("id_token"), idToken}, {QStringLiteral("nonce"), nonce}};
    if (displayName)
        body.insert(QStringLiteral("name"), *displayName);
    QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/social/google"), withDeviceFields(body), false);
    const QJsonObject response = co_await std::move(request);
    co_return co_await storeNewSession(response);
}

QCoro::Task<std::optional<Session>> RemoteAuthRepository::signInWithSocial(QString provider)
{
    // The provider name is compared without regard to case, so "Google" works too. A missing
    // gateway gives the same error as an unknown provider.
    if (provider.toLower() != QLatin1String("google") || !m_google)
        throw AuthException(QStringLiteral("auth.error.socialFailed"));
    co_await requireSessionKeeping(m_tokens);
    const std::optional<GoogleAuthResult> result = co_await m_google->signIn();
    // No result is not an error: the caller gets an empty optional and the current session stays.
    if (!result)
        co_return std::nullopt;
    QCoro::Task<Session> completing = completeGoogleSignIn(result->idToken, result->nonce, result->displayName);
    co_return co_await std::move(completing);
}

QCoro::Task<bool> RemoteAuthRepository::refreshSession()
{
    try {
        // Goes through the client instead of calling renewSession() directly, so that callers
        // share one running refresh. The client then comes back through the refresher set in the
        // constructor.
        QCoro::Task<bool> renewing = m_api.refreshSession();
        co_return co_await std::move(renewing);
    } catch (const ApiException &) {
        co_return false;
    } catch (const NetworkException &) {
        co_return false;
    }
}

QCoro::Task<bool> RemoteAuthRepository::renewSession()
{
    // A secure store that fails here raises instead of returning false, so it is not mistaken for
    // a missing token.
    const std::optional<QString> refreshToken = co_await m_tokens.refreshToken();
    if (!refreshToken)
        co_return false;
    QJsonObject body;
    body.insert(QStringLiteral("refresh_token"), *refreshToken);
    body = withDeviceFields(body);
    QJsonObject response;
    try {
        QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/refresh"), body, false);
        response = co_await std::move(request);
    } catch (const ApiException &failure) {
        // False means the service turned the token down. Anything else is raised again, so a 503
        // does not look like a refusal.
        if (!rejectsRefreshToken(failure))
            throw;
        co_return false;
    }
    // The answer replaces the whole session, tokens included. Listeners get authenticated and
    // sessionConfirmed() after a refresh as well as after a sign-in.
    co_await storeNewSession(response);
    co_return true;
}

QCoro::Task<void> RemoteAuthRepository::clearSession()
{
    // Dropped from memory before the first suspension, so callers that do not wait still see no
    // session as soon as this returns.
    setCurrentSession(std::nullopt);
    try {
        co_await m_tokens.clear();
    } catch (const SecureStoreException &failure) {
        warnAboutStoredSession("deleted:", failure);
    }
    // Sent even when the deletion failed, which is logged and does not stop the sign-out.
    emitAuthEvent(AuthEvent::unauthenticated);
}

QCoro::Task<void> RemoteAuthRepository::leaveWithSession()
{
    // Without a session nobody is leaving and nothing is announced. The check runs as soon as the
    // coroutine is called, so call this before clearSession().
    if (currentSession())
        co_await viewerChange().leave(activeProfileId().value(), ViewerChangeKind::signOut);
}

void RemoteAuthRepository::handleAuthFailure()
{
    // Read first, because clearSession() below empties the session before it returns.
    const bool hadSession = currentSession().has_value();
    // The tokens were refused: nothing is gained by waiting for what the viewer sends.
    [[maybe_unused]] QCoro::Task<void> leaving = leaveWithSession();
    // Runs on in the background; the session is already gone for every reader.
    [[maybe_unused]] QCoro::Task<void> clearing = clearSession();
    if (hadSession) {
        // Set before the signal, so a listener that asks sessionWasRefused() already gets true.
        m_sessionWasRefused = true;
        emit sessionRefused();
    }
}

QCoro::Task<void> RemoteAuthRepository::sendPasswordReset(QString email)
{
    // Built before the await: GCC 12 cannot keep a braced JSON object across a suspension.
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/forgot-password"), body, false);
    co_await std::move(request);
}

QCoro::Task<void> RemoteAuthRepository::resetPassword(QString email, QString newPassword, QString resetToken)
{
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("token"), resetToken},
                           {QStringLiteral("password"), newPassword},
                           {QStringLiteral("password_confirmation"), newPassword}};
    QCoro::Task<QJsonObject> request = m_api.post(QStringLiteral("/auth/reset-password"), body, false);
    co_await std::move(request);
}

QCoro::Task<void> RemoteAuthRepository::logout(bool allDevices)
{
    // Before the service lets the tokens go.
    co_await leaveWithSession();
    QJsonObject body;
    body.insert(QStringLiteral("all_devices"), allDevices);
    try {
        QCoro::Task<QJsonObject> request = m_api.postNoContent(QStringLiteral("/auth/logout"), body, true);
        co_await std::move(request);
    } catch (const AppException &) {
        // Offline or refused: this device signs out all the same.
    }
    // Reached whether or not the service answered, since application failures of the request are
    // swallowed above.
    co_await clearSession();
}

QCoro::Task<void> RemoteAuthRepository::deleteAccount(QString password)
{
    QJsonObject body;
    body.insert(QStringLiteral("password"), password);
    QCoro::Task<QJsonObject> request = m_api.deleteResource(QStringLiteral("/account"), body);
    // Unlike in logout(), a failure is raised here and the session stays, for example when the
    // service refuses the password.
    co_await std::move(request);
    // The account and its tokens are gone: nothing is gained by waiting.
    [[maybe_unused]] QCoro::Task<void> leaving = leaveWithSession();
    co_await clearSession();
}

void RemoteAuthRepository::updateSession(const std::function<Session(const Session &)> &update)
{
    // Without a session there is nothing to change: the callback is not called and no event goes
    // out.
    if (!currentSession())
        return;
    const Session updated = update(*currentSession());
    setCurrentSession(updated);
    // Not awaited: the new session is current at once and the write finishes in the background. If
    // the store fails, this is logged and the change holds for this run.
    [[maybe_unused]] QCoro::Task<void> writing = writeUpdatedSession(m_tokens, sessionToJson(updated));
    emitAuthEvent(AuthEvent::authenticated);
}

}

#pragma once

#include "AuthRepository.h"
#include "core/network/DeviceIdentity.h"
#include "core/network/TokenStore.h"

namespace zel {

class ApiClient;
class GoogleAuthGateway;

// The session of the service's auth API, kept in the secure store. Registers itself as
// the client's token refresher.
class RemoteAuthRepository final : public AuthRepository {
    Q_OBJECT
public:
    // The gateway must outlive the repository; none means Google sign-in fails.
    RemoteAuthRepository(ApiClient &api, DeviceIdentity device, TokenStore tokens,
                         GoogleAuthGateway *google = nullptr, QObject *parent = nullptr);
    ~RemoteAuthRepository() override;

    bool isDemo() const override { return false; }

    // Reads the stored session at start. A keychain that fails keeps its entry and
    // leaves this run signed out; an entry that does not read as a session is deleted.
    QCoro::Task<void> restore();
    // POST "/auth/refresh" with the stored refresh token, through the client's one refresh
    // flight (a refresh already running is awaited, not repeated). False on an HTTP or
    // transport failure and without a stored token; other failures are raised.
    QCoro::Task<bool> refreshSession();
    // The service refused the session for good: signed out at once, the stored copy
    // deleted in the background, and sessionRefused() when there was a session.
    void handleAuthFailure();
    // Whether that happened in this run: a refusal met at start, before anyone listened
    // for sessionRefused(), is still to be told.
    bool sessionWasRefused() const { return m_sessionWasRefused; }
    QCoro::Task<Session> completeGoogleSignIn(QString idToken, QString nonce, std::optional<QString> displayName);

    QCoro::Task<Session> login(QString email, QString password) override;
    QCoro::Task<Session> registerAccount(QString displayName, QString email, QString password) override;
    QCoro::Task<std::optional<Session>> signInWithSocial(QString provider) override;
    QCoro::Task<void> sendPasswordReset(QString email) override;
    QCoro::Task<void> resetPassword(QString email, QString newPassword, QString resetToken) override;
    QCoro::Task<void> logout(bool allDevices) override;
    QCoro::Task<void> deleteAccount(QString password) override;
    void updateSession(const std::function<Session(const Session &)> &update) override;

signals:
    // The service ended the session: the user did not sign out and should be told.
    void sessionRefused();

private:
    // The client's refresher: false without a stored token or when the service refuses
    // the refresh token (a 4xx answer other than 408 and 429); no answer, a server
    // error or a broken response is raised and keeps the session.
    QCoro::Task<bool> renewSession();
    QJsonObject withDeviceFields(QJsonObject body) const;
    // Takes a sign-in or refresh response as the new session. It becomes current only
    // once the keychain holds it; a failed write changes nothing and is raised.
    QCoro::Task<Session> storeNewSession(QJsonObject response);
    QCoro::Task<void> clearSession();
    // The viewer leaves with the session, announced while its tokens still hold; awaited,
    // what the announcement sends (the playing item's last progress) has gone out.
    QCoro::Task<void> leaveWithSession();

    ApiClient &m_api;
    DeviceIdentity m_device;
    bool m_sessionWasRefused = false;
    TokenStore m_tokens;
    GoogleAuthGateway *m_google = nullptr;
};

}

#pragma once

#include "AuthRepository.h"

namespace zel {

class KeyValueStore;

// The built-in stand-in used while start-up has not installed the service's
// repository: made-up sessions in memory, optionally mirrored under
// "auth.demo.session" in a preferences store. Nothing leaves the machine.
class DemoAuthRepository final : public AuthRepository {
    Q_OBJECT
public:
    static constexpr auto kSessionKey = "auth.demo.session";

    explicit DemoAuthRepository(KeyValueStore *preferences = nullptr, QObject *parent = nullptr);

    // From now on the session is mirrored in preferences; a session stored there by an
    // earlier run is taken up when none is held.
    void keepSessionIn(KeyValueStore &preferences);

    bool isDemo() const override { return true; }

    QCoro::Task<Session> login(QString email, QString password) override;
    QCoro::Task<Session> registerAccount(QString displayName, QString email, QString password) override;
    QCoro::Task<std::optional<Session>> signInWithSocial(QString provider) override;
    QCoro::Task<void> sendPasswordReset(QString email) override;
    QCoro::Task<void> resetPassword(QString email, QString newPassword, QString resetToken) override;
    QCoro::Task<void> logout(bool allDevices) override;
    QCoro::Task<void> deleteAccount(QString password) override;
    void updateSession(const std::function<Session(const Session &)> &update) override;

private:
    Session signIn(const QString &email, const std::optional<QString> &displayName);
    void replace(std::optional<Session> session);

    KeyValueStore *m_preferences = nullptr;
};

}

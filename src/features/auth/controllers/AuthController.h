#pragma once

#include "base/ChangeNotifier.h"
#include "features/auth/data/Session.h"

#include <QCoroTask>
#include <optional>

namespace zel {

class ApiException;
class AuthRepository;
struct PendingIntent;

// Which analytics event a sign-in logs.
struct AuthTelemetry {
    bool isSignUp = false;
    QString method;
};

// The interface's one way to sign in and out: busy and error state for the screens,
// one-shot completion flags, and the work after every sign-in (the guest's local data
// copied to the account, push registration started, the login or sign-up event).
// Errors become errorKey (an "auth.error." key) and, where the server said something
// useful, errorMessage.
class AuthController : public ChangeNotifier {
    Q_OBJECT
public:
    AuthController(AuthRepository &repository, PendingIntent &intent, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString> &errorKey() const { return m_errorKey; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<Session> &session() const { return m_session; }

    QCoro::Task<bool> login(QString email, QString password);
    QCoro::Task<bool> registerAccount(QString displayName, QString email, QString password);
    // False also when the user cancelled, then without an error.
    QCoro::Task<bool> signInWithSocial();
    QCoro::Task<bool> sendForgotPassword(QString email);
    QCoro::Task<bool> resetPassword(QString email, QString newPassword, QString resetToken);
    QCoro::Task<bool> deleteAccount(QString password);
    // Raises what the repository raised, with busy reset.
    QCoro::Task<void> logout(bool allDevices);
    // An error belongs to the attempt that made it: a form that opens starts clean.
    void clearError();

    // The pending route, taken once, else the fallback.
    QString consumeRedirectRoute(const QString &fallback);
    bool consumePasswordResetCompleted() { return std::exchange(m_passwordResetCompleted, false); }
    bool consumeAccountDeletionCompleted() { return std::exchange(m_accountDeletionCompleted, false); }

private:
    void begin();
    bool finish(bool succeeded);
    void fail(const QString &key, std::optional<QString> message = std::nullopt);
    void failFromApi(const ApiException &failure, const QString &fallbackKey);
    void afterSignIn(const Session &session, const QString &guestScope, const AuthTelemetry &telemetry);
    QCoro::Task<bool> emailFlow(bool isRegistration, QString displayName, QString email, QString password);

    AuthRepository &m_repository;
    PendingIntent &m_intent;
    bool m_busy = false;
    std::optional<QString> m_errorKey;
    std::optional<QString> m_errorMessage;
    std::optional<Session> m_session;
    bool m_passwordResetCompleted = false;
    bool m_accountDeletionCompleted = false;
};

// The process's controller over appAuthRepository() as it is when first used.
AuthController &demoAuthController();
// Tests install their own controller; nullptr restores the process one.
void setDemoAuthController(AuthController *controller);

}

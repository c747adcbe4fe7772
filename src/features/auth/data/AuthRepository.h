#pragma once

#include "Session.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

namespace zel {

enum class AuthEvent { authenticated, unauthenticated };

// The signed-in session of the process and the operations that change it. Events go
// out on authState after the operation that caused them has returned.
class AuthRepository : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<Session> &currentSession() const { return m_session; }
    // Whether this is the built-in stand-in that sends nothing anywhere.
    virtual bool isDemo() const = 0;

    virtual QCoro::Task<Session> login(QString email, QString password) = 0;
    // "register" is a C++ keyword.
    virtual QCoro::Task<Session> registerAccount(QString displayName, QString email, QString password) = 0;
    // Nothing when the user cancelled.
    virtual QCoro::Task<std::optional<Session>> signInWithSocial(QString provider) = 0;
    virtual QCoro::Task<void> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> resetPassword(QString email, QString newPassword, QString resetToken) = 0;
    // Always ends signed out on this device.
    virtual QCoro::Task<void> logout(bool allDevices) = 0;
    virtual QCoro::Task<void> deleteAccount(QString password) = 0;
    // Replaces the session by the function's result for it; nothing when signed out.
    virtual void updateSession(const std::function<Session(const Session &)> &update) = 0;

signals:
    void authState(zel::AuthEvent event);
    // The service has just issued the current session (a sign-in or a refresh): what it
    // says of the account, premium included, is fresh.
    void sessionConfirmed();

protected:
    void setCurrentSession(std::optional<Session> session) { m_session = std::move(session); }
    // Queued, so listeners hear of it after the caller's operation has returned.
    void emitAuthEvent(AuthEvent event);

private:
    std::optional<Session> m_session;
};

}

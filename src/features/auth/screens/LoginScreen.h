#pragma once

#include "AuthFormScreen.h"

namespace zel {

class AuthFieldError;
class ObscuredGlassTextField;

// The page of "/login": e-mail and password, the Google row, and links to the
// password reset and to registration.
class LoginScreen final : public AuthFormScreen {
    Q_OBJECT
public:
    explicit LoginScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);

private:
    void submit();
    QCoro::Task<void> signIn(QString email, QString password);
    void showCompletedNotices();

    GlassTextField *m_email = nullptr;
    ObscuredGlassTextField *m_password = nullptr;
    AuthFieldError *m_emailError = nullptr;
    AuthFieldError *m_passwordError = nullptr;
};

}

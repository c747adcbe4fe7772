/*
 * Declares the sign-up page on top of AuthFormScreen, with the fields and error labels that
 * submit() reads and updates before createAccount() sends the values.
 */
#pragma once

#include "AuthFormScreen.h"

namespace zel {

class AuthFieldError;
class NewPasswordFields;

// The page of "/register": name, e-mail, password and its confirmation.
class RegisterScreen final : public AuthFormScreen {
    Q_OBJECT
public:
    explicit RegisterScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);

private:
    void submit();
    // Taken by value: references could dangle once the coroutine suspends.
    QCoro::Task<void> createAccount(QString name, QString email, QString password);

    GlassTextField *m_name = nullptr;
    GlassTextField *m_email = nullptr;
    NewPasswordFields *m_passwords = nullptr;
    AuthFieldError *m_nameError = nullptr;
    AuthFieldError *m_emailError = nullptr;
};

}

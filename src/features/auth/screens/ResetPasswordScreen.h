#pragma once

#include "AuthFormScreen.h"

namespace zel {

class AuthFieldError;
class NewPasswordFields;

// The page of "/reset-password" opened from the reset e-mail: the e-mail (filled from
// the link), a new password and its confirmation. A link without a token can only lead
// to a new request; a finished reset leads to sign-in.
class ResetPasswordScreen final : public AuthFormScreen {
    Q_OBJECT
public:
    enum class State { incomplete, form, done };
    ResetPasswordScreen(std::optional<QString> from, std::optional<QString> email, std::optional<QString> token,
                        QWidget *parent = nullptr);
    State state() const { return m_state; }

private:
    void showIncomplete();
    void showForm(const QString &email);
    void showDone();
    void submit();
    QCoro::Task<void> reset(QString email, QString password);

    QString m_token;
    State m_state = State::form;
    GlassTextField *m_email = nullptr;
    AuthFieldError *m_emailError = nullptr;
    NewPasswordFields *m_passwords = nullptr;
};

}

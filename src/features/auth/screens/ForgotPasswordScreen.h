#pragma once

#include "AuthFormScreen.h"

namespace zel {

class AuthFieldError;

// The page of "/forgot-password": asks for the account's e-mail, then says a link is
// on its way, with a way to send it again.
class ForgotPasswordScreen final : public AuthFormScreen {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);
    bool isSent() const { return m_sentTo.has_value(); }

private:
    void showForm();
    void showSent();
    void submit();
    QCoro::Task<void> send(QString email);
    QCoro::Task<void> resend();

    GlassTextField *m_email = nullptr;
    AuthFieldError *m_emailError = nullptr;
    std::optional<QString> m_sentTo;
    bool m_resending = false;
};

}

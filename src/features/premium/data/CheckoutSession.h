#pragma once

#include "base/AppException.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

enum class CheckoutStatus { initiated, pending, paid, failed, refunded };

// One checkout as the service reports it.
struct CheckoutSession {
    QString paymentId;
    CheckoutStatus status = CheckoutStatus::failed;
    std::optional<QString> redirectUrl;
};

// Tolerant: a missing text reads as empty (the redirect as absent); a status the
// client does not know reads as failed, so nothing unknown passes for paid.
CheckoutSession checkoutSessionFromJson(const QJsonObject &json);

// The service refuses checkouts for this account.
class CheckoutLockedException : public AppException {
public:
    CheckoutLockedException() : AppException(QStringLiteral("checkout locked")) {}
};

// An earlier payment of this account has not finished.
class PaymentInProgressException : public AppException {
public:
    explicit PaymentInProgressException(std::optional<QString> paymentId)
        : AppException(QStringLiteral("payment in progress")), m_paymentId(std::move(paymentId)) {}
    const std::optional<QString> &paymentId() const { return m_paymentId; }

private:
    std::optional<QString> m_paymentId;
};

}

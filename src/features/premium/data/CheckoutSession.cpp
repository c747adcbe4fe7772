/*
 * Turns the service's checkout JSON into a CheckoutSession.
 */
#include "CheckoutSession.h"

namespace zel {

CheckoutSession checkoutSessionFromJson(const QJsonObject &json)
{
    CheckoutSession session;
    session.paymentId = json.value(QStringLiteral("payment_id")).toString();
    const QString status = json.value(QStringLiteral("status")).toString();
    // "failed" needs no branch: the member's default already says so, and a status such as
    // "settled" keeps it too.
    if (status == QLatin1String("initiated"))
        session.status = CheckoutStatus::initiated;
    else if (status == QLatin1String("pending"))
        session.status = CheckoutStatus::pending;
    else if (status == QLatin1String("paid"))
        session.status = CheckoutStatus::paid;
    else if (status == QLatin1String("refunded"))
        session.status = CheckoutStatus::refunded;
    // A null or non-text value leaves the redirect absent, so the checkout goes straight to
    // polling.
    const QJsonValue redirect = json.value(QStringLiteral("redirect_url"));
    if (redirect.isString())
        session.redirectUrl = redirect.toString();
    return session;
}

}

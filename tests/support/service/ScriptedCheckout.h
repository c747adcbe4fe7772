#pragma once

#include <QString>

namespace zel::test {

class ScriptedService;

// The service's premium purchase: two plans at GET "/subscription/plans" ("monthly" and
// "yearly", both of the premium tier), a checkout at POST "/subscription/checkout" that
// answers "pending" with a payment page to send the browser to, and its status at GET
// "/subscription/checkout/<payment id>", which stays "pending" for a number of polls
// and then turns "paid". Once paid, the account has premium in every session the
// service hands out from then on (the app refreshes its session to learn it).
// Registers its routes on the service, which must outlive it.
class ScriptedCheckout {
public:
    static inline const QString paymentPage = QStringLiteral("https://pay.zelvanta.example/checkout/pay-1");

    ScriptedCheckout(ScriptedService &service, int pendingPolls);

    // The plan of the last checkout started; "" before one.
    const QString &planChosen() const { return m_plan; }
    int statusRequests() const { return m_polls; }
    bool paid() const { return m_paid; }

private:
    ScriptedService &m_service;
    int m_pendingPolls;
    int m_polls = 0;
    bool m_paid = false;
    QString m_plan;
};

}

/*
 * Plays a premium purchase as routes that share one plan, one poll counter and one paid flag.
 * Starting a checkout stores the plan; the status route counts its requests and, past the
 * threshold, marks the purchase paid and changes the account fields of the service. The handlers
 * keep a pointer to this object, so it must stay alive and in place while the service can still
 * answer them.
 */
#include "ScriptedCheckout.h"

#include "ScriptedService.h"

#include <QJsonDocument>

namespace zel::test {
namespace {

constexpr char kPaymentId[] = "pay-1";

QJsonObject checkoutJson(const QString &plan, const QString &status)
{
    return {{"payment_id", kPaymentId},      {"plan_id", plan},
            {"gateway", "scripted"},          {"status", status},
            {"ref", "ref-1"},                 {"redirect_url", ScriptedCheckout::paymentPage}};
}

QByteArray compactJson(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

}

ScriptedCheckout::ScriptedCheckout(ScriptedService &service, int pendingPolls)
    : m_service(service), m_pendingPolls(pendingPolls)
{
    using Access = ScriptedService::Access;
    service.route("/subscription/plans", Access::anyone, [](const RecordedRequest &) {
        const QJsonArray plans{
            QJsonObject{{"id", "monthly"}, {"name", "Monthly"}, {"tier", "premium"}, {"price", 1.5}, {"currency", "USD"}, {"period", "month"}},
            QJsonObject{{"id", "yearly"}, {"name", "Yearly"}, {"tier", "premium"}, {"price", 15}, {"currency", "USD"}, {"period", "year"}}};
        return ScriptedResponse::json(compactJson({{"items", plans}}));
    });
    service.route("/subscription/checkout", Access::account, [this](const RecordedRequest &request) {
        m_plan = QJsonDocument::fromJson(request.body).object().value("plan_id").toString();
        return ScriptedResponse::json(compactJson(checkoutJson(m_plan, "pending")), 201);
    });
    service.route(QByteArray("/subscription/checkout/") + kPaymentId, Access::account, [this](const RecordedRequest &) {
        // The count goes up before it is compared: with m_pendingPolls at 2, polls one and two
        // answer "pending" and the third "paid"; with 0 the first does. Testing m_paid keeps later
        // polls from setting the account fields again.
        if (++m_polls > m_pendingPolls && !m_paid) {
            m_paid = true;
            m_service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
        }
        return ScriptedResponse::json(compactJson(checkoutJson(m_plan, m_paid ? "paid" : "pending")));
    });
}

}

/*
 * Sends checkout requests to the service and keeps the process-wide repository slot. start posts
 * the plan and turns two refusal codes into their own exceptions, status asks for one payment, and
 * both parse the unwrapped answer the same way.
 */
#include "RemoteCheckoutRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"
#include "features/auth/data/Account.h"

namespace zel {
namespace {

ServiceSlot<CheckoutRepository> &checkoutSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<CheckoutRepository>>(); });
}

std::optional<QString> pendingPaymentId(const ApiException &failure)
{
    // The id is optional: without a body or a text id, the exception is still thrown, just with no
    // payment named.
    if (!failure.rawBody())
        return std::nullopt;
    const QJsonValue id = failure.rawBody()->value(QStringLiteral("payment_id"));
    return id.isString() ? std::optional(id.toString()) : std::nullopt;
}

}

QCoro::Task<CheckoutSession> RemoteCheckoutRepository::start(QString planId)
{
    // Declared outside the try, so only failures of the request are translated, not those of
    // reading the answer.
    QJsonObject response;
    try {
        auto request = m_api.post(QStringLiteral("/subscription/checkout"), QJsonObject{{QStringLiteral("plan_id"), planId}}, true);
        response = co_await std::move(request);
    } catch (const ApiException &failure) {
        if (failure.code() == QLatin1String("SUBSCRIPTION_LOCKED"))
            throw CheckoutLockedException();
        if (failure.code() == QLatin1String("PAYMENT_IN_PROGRESS"))
            throw PaymentInProgressException(pendingPaymentId(failure));
        throw;
    }
    co_return checkoutSessionFromJson(unwrapData(response));
}

QCoro::Task<CheckoutSession> RemoteCheckoutRepository::status(QString paymentId)
{
    auto request = m_api.get(QStringLiteral("/subscription/checkout/") + pathSegment(paymentId));
    co_return checkoutSessionFromJson(unwrapData(co_await std::move(request)));
}

// A CheckoutController copies this pointer when it is built, so one built while the slot is empty
// keeps null and refuses to start.
CheckoutRepository *appCheckoutRepository() { return checkoutSlot().get(); }

QCoro::Task<void> initAppCheckoutRepository()
{
    checkoutSlot().fillOnce([] { return std::make_unique<RemoteCheckoutRepository>(appApiClient()); });
    co_return;
}

void setAppCheckoutRepository(CheckoutRepository *repository) { checkoutSlot().set(repository); }

}

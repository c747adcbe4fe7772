/*
 * Sends the plan, trial and activation requests through the ApiClient and turns their answers into
 * plans and sessions. It also keeps the process-wide slot from which callers get the repository.
 * The slot has to be filled by initAppSubscriptionRepository, or given a repository by hand,
 * before appSubscriptionRepository has one to return.
 */
#include "RemoteSubscriptionRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/utils/ServiceSlot.h"
#include "features/auth/data/Account.h"
#include "features/auth/data/Session.h"

namespace zel {
namespace {

ServiceSlot<SubscriptionRepository> &subscriptionSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<SubscriptionRepository>>(); });
}

}

QCoro::Task<QList<Plan>> RemoteSubscriptionRepository::plans(bool authenticated)
{
    auto request = m_api.get(QStringLiteral("/subscription/plans"), authenticated);
    co_return planListFromJson(unwrapData(co_await std::move(request)));
}

QCoro::Task<Session> RemoteSubscriptionRepository::trial()
{
    QJsonObject response;
    try {
        auto request = m_api.post(QStringLiteral("/subscription/trial"), std::nullopt, true);
        // Only the request sits inside the try, so an exception from unwrapping or parsing the
        // answer further down leaves as it is.
        response = co_await std::move(request);
    } catch (const ApiException &failure) {
        // These two codes become a typed reason that callers can tell apart. A failure with
        // another code is rethrown unchanged, so callers have to expect both kinds of exception.
        if (failure.code() == QLatin1String("ALREADY_PREMIUM"))
            throw TrialException(TrialFailureReason::alreadyPremium);
        if (failure.code() == QLatin1String("TRIAL_ALREADY_USED"))
            throw TrialException(TrialFailureReason::alreadyUsed);
        throw;
    }
    co_return sessionFromJson(unwrapData(response));
}

QCoro::Task<Session> RemoteSubscriptionRepository::activate()
{
    auto request = m_api.post(QStringLiteral("/subscription/activate"), QJsonObject{{QStringLiteral("active"), true}}, true);
    co_return sessionFromJson(unwrapData(co_await std::move(request)));
}

SubscriptionRepository *appSubscriptionRepository() { return subscriptionSlot().get(); }

QCoro::Task<void> initAppSubscriptionRepository()
{
    // The builder lambda runs only if the slot needs filling, and the repository it makes borrows
    // the client from appApiClient().
    subscriptionSlot().fillOnce([] { return std::make_unique<RemoteSubscriptionRepository>(appApiClient()); });
    co_return;
}

void setAppSubscriptionRepository(SubscriptionRepository *repository) { subscriptionSlot().set(repository); }

}

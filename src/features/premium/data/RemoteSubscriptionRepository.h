#pragma once

#include "SubscriptionRepository.h"

namespace zel {

class ApiClient;

class RemoteSubscriptionRepository final : public SubscriptionRepository {
public:
    explicit RemoteSubscriptionRepository(ApiClient &api) : m_api(api) {}

    // GET "/subscription/plans", authenticated only when asked.
    QCoro::Task<QList<Plan>> plans(bool authenticated) override;
    // POST "/subscription/trial"; the service's refusals become TrialException.
    QCoro::Task<Session> trial() override;
    // POST "/subscription/activate".
    QCoro::Task<Session> activate() override;

private:
    ApiClient &m_api;
};

}

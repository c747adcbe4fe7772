/*
 * Declares the checkout repository that reaches the service through an ApiClient it holds by
 * reference, so that client has to outlive it.
 */
#pragma once

#include "CheckoutRepository.h"

namespace zel {

class ApiClient;

class RemoteCheckoutRepository final : public CheckoutRepository {
public:
    explicit RemoteCheckoutRepository(ApiClient &api) : m_api(api) {}

    // POST "/subscription/checkout".
    QCoro::Task<CheckoutSession> start(QString planId) override;
    // GET "/subscription/checkout/<payment id>".
    QCoro::Task<CheckoutSession> status(QString paymentId) override;

private:
    ApiClient &m_api;
};

}

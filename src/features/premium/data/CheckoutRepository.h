#pragma once

#include "CheckoutSession.h"

#include <QCoroTask>

namespace zel {

// The service's checkout API: opens a payment for a plan and reports its status.
class CheckoutRepository {
public:
    virtual ~CheckoutRepository() = default;
    // Throws CheckoutLockedException or PaymentInProgressException for the service's
    // refusals; other failures pass unchanged.
    virtual QCoro::Task<CheckoutSession> start(QString planId) = 0;
    virtual QCoro::Task<CheckoutSession> status(QString paymentId) = 0;
};

// The process's repository: absent until initAppCheckoutRepository has run.
CheckoutRepository *appCheckoutRepository();
QCoro::Task<void> initAppCheckoutRepository();
// Tests install their own; nullptr shows the one start-up built again, if any.
void setAppCheckoutRepository(CheckoutRepository *repository);

}

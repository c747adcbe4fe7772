#pragma once

#include "base/AppException.h"
#include "Plan.h"

#include <QCoroTask>
#include <QList>

namespace zel {

struct Session;

enum class TrialFailureReason { alreadyUsed, alreadyPremium };

// A trial start that was refused, by the service or before asking it.
class TrialException : public AppException {
public:
    explicit TrialException(TrialFailureReason reason)
        : AppException(QStringLiteral("trial refused")), m_reason(reason) {}
    TrialFailureReason reason() const { return m_reason; }

private:
    TrialFailureReason m_reason{};
};

// The service's subscription API: the plans on offer, the free trial and the
// membership activation. The sessions it answers carry what the service granted.
class SubscriptionRepository {
public:
    virtual ~SubscriptionRepository() = default;
    virtual QCoro::Task<QList<Plan>> plans(bool authenticated) = 0;
    virtual QCoro::Task<Session> trial() = 0;
    virtual QCoro::Task<Session> activate() = 0;
};

// The process's repository: absent until initAppSubscriptionRepository has run.
SubscriptionRepository *appSubscriptionRepository();
// Installs the service's repository over appApiClient() unless the slot holds one.
QCoro::Task<void> initAppSubscriptionRepository();
// Tests install their own; nullptr shows the one start-up built again, if any.
void setAppSubscriptionRepository(SubscriptionRepository *repository);

}

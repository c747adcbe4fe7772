/*
 * Runs one checkout at a time as a chain of coroutines: startWith guards and resets, runFlow opens
 * the session and the payment page, poll asks for the outcome, and succeed or fail sets the final
 * state. State changes go through setState, which notifies listeners. The controller can be
 * destroyed while a step is suspended, so the steps hold a QPointer and test it before touching
 * members again.
 */
#include "CheckoutController.h"

#include "base/Clock.h"
#include "core/analytics/AnalyticsService.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "features/premium/data/CheckoutRepository.h"

#include <QDebug>
#include <QPointer>

namespace zel {

CheckoutController::CheckoutController(PaidStep onPaid, QObject *parent)
    : ChangeNotifier(parent), m_repository(appCheckoutRepository()), m_onPaid(std::move(onPaid))
{
}

bool CheckoutController::isRunning() const
{
    return m_state == CheckoutFlowState::initiating || m_state == CheckoutFlowState::pendingRedirect
        || m_state == CheckoutFlowState::verifying;
}

QCoro::Task<bool> CheckoutController::start(QString planId, std::optional<QString> currency, std::optional<double> price)
{
    if (!m_repository)
        co_return false;
    CheckoutRepository *repository = m_repository;
    // Captures the repository and the plan id rather than the controller, so the request itself
    // does not depend on this object.
    SessionProvider startSession = [repository, planId] { return repository->start(planId); };
    auto flow = startWith(planId, std::move(startSession), std::move(currency), price);
    co_return co_await std::move(flow);
}

QCoro::Task<bool> CheckoutController::startWith(QString itemId, SessionProvider startSession,
                                                std::optional<QString> currency, std::optional<double> value)
{
    // A refused call leaves state and failure as they are, so a second click cannot disturb the
    // checkout in progress.
    if (!m_repository || isRunning())
        co_return false;
    QPointer<CheckoutController> alive(this);
    m_failure.reset();
    // Without this, a run could still hold the previous purchase's analytics.
    m_analytics.reset();
    setState(CheckoutFlowState::initiating);
    CheckoutAnalytics analytics{itemId, QString(), value, std::move(currency)};
    std::optional<CheckoutFailureReason> reason;
    try {
        auto flow = runFlow(std::move(startSession), std::move(analytics));
        co_return co_await std::move(flow);
    } catch (const CheckoutLockedException &) {
        // Must stay ahead of the AppException handler: this type derives from it and would
        // otherwise be reported as a network failure.
        reason = CheckoutFailureReason::locked;
    } catch (const AppException &failure) {
        qDebug().noquote() << "checkout failed:" << failure.text();
        // PaymentInProgressException has no reason of its own and ends up here too.
        reason = CheckoutFailureReason::network;
    }
    if (alive)
        fail(*reason);
    co_return false;
}

QCoro::Task<bool> CheckoutController::runFlow(SessionProvider startSession, CheckoutAnalytics analytics)
{
    QPointer<CheckoutController> alive(this);
    auto starting = startSession();
    const CheckoutSession session = co_await std::move(starting);
    if (!alive)
        co_return false;
    // The payment id is known only now; it ties the begin event to the purchase event that
    // succeed() logs from m_analytics.
    analytics.transactionId = session.paymentId;
    m_analytics = analytics;
    if (AnalyticsService *service = appAnalytics())
        service->logBeginCheckout(analytics);

    switch (session.status) {
    case CheckoutStatus::paid: {
        // A session that is already paid skips both the payment page and the polling.
        auto succeeding = succeed();
        co_return co_await std::move(succeeding);
    }
    case CheckoutStatus::failed:
    case CheckoutStatus::refunded:
        co_return fail(CheckoutFailureReason::gatewayDeclined);
    case CheckoutStatus::initiated:
    case CheckoutStatus::pending:
        break;
    }

    // Without a redirect address the flow goes straight to polling.
    if (session.redirectUrl) {
        // Strict mode makes QUrl reject a malformed address instead of repairing it.
        const QUrl page(*session.redirectUrl, QUrl::StrictMode);
        if (!page.isValid())
            throw FormatException(QStringLiteral("malformed payment page address"));
        setState(CheckoutFlowState::pendingRedirect);
        auto opening = m_redirect.open(page);
        const bool opened = co_await std::move(opening);
        if (!alive)
            co_return false;
        if (!opened)
            co_return fail(CheckoutFailureReason::redirectUnavailable);
    }
    setState(CheckoutFlowState::verifying);
    auto polling = poll(session.paymentId);
    co_return co_await std::move(polling);
}

QCoro::Task<bool> CheckoutController::poll(QString paymentId)
{
    QPointer<CheckoutController> alive(this);
    // 30 attempts with 2000 ms after each give about 60 seconds of waiting, plus the time of the
    // requests, before the timeout. Initiated and pending both keep the loop going.
    for (int attempt = 0; attempt < pollLimit; ++attempt) {
        if (!alive || m_disposed)
            co_return false;
        auto asking = m_repository->status(paymentId);
        // An AppException from a single request is not retried here; it ends the whole checkout
        // through startWith.
        const CheckoutSession session = co_await std::move(asking);
        // Tested again because dispose() or destruction may have come during the request; the
        // answer is then dropped.
        if (!alive || m_disposed)
            co_return false;
        if (session.status == CheckoutStatus::paid) {
            auto succeeding = succeed();
            co_return co_await std::move(succeeding);
        }
        if (session.status == CheckoutStatus::failed || session.status == CheckoutStatus::refunded)
            co_return fail(CheckoutFailureReason::gatewayDeclined);
        auto waiting = delay(pollInterval);
        co_await std::move(waiting);
    }
    if (!alive)
        co_return false;
    co_return fail(CheckoutFailureReason::timeout);
}

QCoro::Task<bool> CheckoutController::succeed()
{
    QPointer<CheckoutController> alive(this);
    if (m_analytics) {
        if (AnalyticsService *service = appAnalytics())
            service->logPurchase(*m_analytics);
    }
    // The entitlement comes from the service: the client never marks itself premium.
    if (m_onPaid) {
        auto paid = m_onPaid();
        co_await std::move(paid);
    } else if (auto *remote = qobject_cast<RemoteAuthRepository *>(&appAuthRepository())) {
        auto refreshing = remote->refreshSession();
        co_await std::move(refreshing);
    }
    if (!alive)
        co_return false;
    // Set after the awaited step, so listeners that react to success run once it has finished.
    setState(CheckoutFlowState::success);
    co_return true;
}

bool CheckoutController::fail(CheckoutFailureReason reason)
{
    // The reason is stored before setState emits, so listeners find it together with the failure
    // state. The constant false lets callers end their coroutine with this call.
    if (!m_disposed)
        m_failure = reason;
    setState(CheckoutFlowState::failure);
    return false;
}

void CheckoutController::setState(CheckoutFlowState state)
{
    // After dispose() the last state stays readable and no further signal goes out.
    if (m_disposed)
        return;
    m_state = state;
    emit changed();
}

void CheckoutController::dispose() { m_disposed = true; }

}

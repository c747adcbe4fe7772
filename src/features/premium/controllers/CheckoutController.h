#pragma once

#include "base/ChangeNotifier.h"
#include "core/analytics/AnalyticsEvents.h"
#include "features/premium/data/CheckoutRedirectPort.h"
#include "features/premium/data/CheckoutSession.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

class CheckoutRepository;

enum class CheckoutFlowState { idle, initiating, pendingRedirect, verifying, success, failure };
enum class CheckoutFailureReason { locked, gatewayDeclined, network, timeout, redirectUnavailable };

// Drives one paid purchase: the service opens the checkout, the browser shows the
// gateway's page, then the service is asked for the payment's status until it is
// settled. Success is reported only when the service says "paid".
class CheckoutController final : public ChangeNotifier {
    Q_OBJECT
public:
    using PaidStep = std::function<QCoro::Task<void>()>;
    using SessionProvider = std::function<QCoro::Task<CheckoutSession>()>;

    static constexpr std::chrono::milliseconds pollInterval{2000};
    static constexpr int pollLimit = 30;

    // Takes the process's checkout repository as it is now. Without onPaid, a payment
    // refreshes the session from the service.
    explicit CheckoutController(PaidStep onPaid = {}, QObject *parent = nullptr);

    bool hasRepository() const { return m_repository != nullptr; }
    CheckoutFlowState state() const { return m_state; }
    const std::optional<CheckoutFailureReason> &failure() const { return m_failure; }
    bool isRunning() const;

    // A premium plan through the repository's own start request.
    QCoro::Task<bool> start(QString planId, std::optional<QString> currency = std::nullopt,
                            std::optional<double> price = std::nullopt);
    // Any product, with the caller's start request. True when the payment went through.
    QCoro::Task<bool> startWith(QString itemId, SessionProvider startSession,
                                std::optional<QString> currency = std::nullopt, std::optional<double> value = std::nullopt);
    // Stops a running poll at its next attempt; later state changes are dropped.
    void dispose();

private:
    QCoro::Task<bool> runFlow(SessionProvider startSession, CheckoutAnalytics analytics);
    QCoro::Task<bool> poll(QString paymentId);
    QCoro::Task<bool> succeed();
    bool fail(CheckoutFailureReason reason);
    void setState(CheckoutFlowState state);

    CheckoutRepository *m_repository = nullptr;
    LauncherCheckoutRedirectPort m_redirect;
    PaidStep m_onPaid;
    CheckoutFlowState m_state = CheckoutFlowState::idle;
    std::optional<CheckoutFailureReason> m_failure;
    std::optional<CheckoutAnalytics> m_analytics;
    bool m_disposed = false;
};

}

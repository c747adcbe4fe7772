#pragma once

#include <QObject>
#include <QCoroTask>
#include <chrono>
#include <memory>

namespace zel {

// Announces the one cancellation of a token.
class CancellationNotifier final : public QObject {
    Q_OBJECT
signals:
    void cancelled();

private:
    friend class CancellationToken;
    bool m_cancelled = false;
};

// One-shot cancellation shared by copies: the owner cancels, the work checks it or
// connects to notifier()->cancelled() to stop at once. Copies compare equal.
class CancellationToken {
public:
    CancellationToken();

    // The first call cancels and notifies; later calls do nothing.
    void cancel() const;
    bool isCancelled() const { return m_state->m_cancelled; }
    const CancellationNotifier *notifier() const { return m_state.get(); }

    bool operator==(const CancellationToken &other) const { return m_state == other.m_state; }

private:
    std::shared_ptr<CancellationNotifier> m_state;
};

// Completes after the duration on the app clock; throws BootstrapCancelled as soon as
// the token is cancelled (at once when it already is).
QCoro::Task<void> cancellableDelay(std::chrono::milliseconds duration, CancellationToken token);

}

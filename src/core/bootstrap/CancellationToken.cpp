#include "CancellationToken.h"

#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "BootstrapExceptions.h"


namespace zel {
namespace {

// Fires once, for whichever comes first: the timer or the cancellation. Once only, as
// the awaiting coroutine is resumed by a queued call per emission.
class FirstOf final : public QObject {
    Q_OBJECT
public:
    void fire()
    {
        if (std::exchange(m_fired, true))
            return;
        emit happened();
    }

signals:
    void happened();

private:
    bool m_fired = false;
};

}

CancellationToken::CancellationToken() : m_state(std::make_shared<CancellationNotifier>()) {}

void CancellationToken::cancel() const
{
    if (m_state->m_cancelled)
        return;
    m_state->m_cancelled = true;
    // A listener may drop the last other copy; keep the notifier alive while it emits.
    const auto keepAlive = m_state;
    emit keepAlive->cancelled();
}

QCoro::Task<void> cancellableDelay(std::chrono::milliseconds duration, CancellationToken token)
{
    if (token.isCancelled())
        throw BootstrapCancelled();
    FirstOf first;
    auto timer = appClock().createTimer();
    QObject::connect(timer.get(), &ClockTimer::timeout, &first, &FirstOf::fire);
    QObject::connect(token.notifier(), &CancellationNotifier::cancelled, &first, &FirstOf::fire);
    timer->start(duration);
    co_await untilSignal(&first, &FirstOf::happened);
    if (token.isCancelled())
        throw BootstrapCancelled();
}

}

#include "CancellationToken.moc"

/*
 * Polls the watched manifest and, once it is close to expiry, resolves a fresh one and swaps the
 * stream. A check works on its own copy of the manifest, because the watchdog may be gone or the
 * item changed when a wait ends.
 */
#include "ExpiryWatchdog.h"

#include "base/Clock.h"

#include <QPointer>

namespace zel {

namespace {

std::optional<QUrl> bestStreamUrlOf(const PlaybackManifest &manifest)
{
    const std::optional<PlaybackVariant> best = manifest.bestFor(StreamQuality::fhd);
    return best ? std::optional(best->url) : std::nullopt;
}

}

ExpiryWatchdog::ExpiryWatchdog(ReResolve reResolve, Swap swap, QObject *parent)
    : QObject(parent), m_reResolve(std::move(reResolve)), m_swap(std::move(swap)), m_timer(appClock().createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { check(); });
}

ExpiryWatchdog::~ExpiryWatchdog() = default;

void ExpiryWatchdog::watch(const PlaybackManifest &manifest)
{
    // Restarting the timer for an equal manifest would push the next check back.
    if (m_watched == manifest)
        return;
    m_watched = manifest;
    m_timer->start(interval, true);
}

void ExpiryWatchdog::stop()
{
    m_timer->stop();
    m_watched.reset();
}

QCoro::Task<void> ExpiryWatchdog::check()
{
    // With a 600 s lead and 300 s ticks, a stream with 850 s left is passed over now and caught at
    // the next tick with 550 s left. m_inFlight keeps a slow resolve from overlapping the next
    // one.
    if (m_inFlight || !m_watched || !m_watched->isStale(lead))
        co_return;
    QPointer<ExpiryWatchdog> self(this);
    const PlaybackManifest watched = *m_watched;
    m_inFlight = true;
    std::optional<PlaybackManifest> fresh;
    try {
        auto resolving = m_reResolve();
        fresh = co_await std::move(resolving);
    } catch (const std::exception &) {
        // The controller printed why; the next tick tries again.
    }
    if (!self)
        co_return;
    m_inFlight = false;
    // After stop() or a watch() of another manifest during the wait, the answer is dropped.
    if (!fresh || m_watched != watched)
        co_return;
    const std::optional<QUrl> freshUrl = bestStreamUrlOf(*fresh);
    if (!freshUrl || freshUrl == bestStreamUrlOf(watched))
        co_return;
    try {
        auto swapping = m_swap(*fresh);
        co_await std::move(swapping);
    } catch (const std::exception &) {
        // A failed swap is the controller's to report; no retry of its own.
    }
    if (self)
        watch(*fresh);
}

}

/*
 * Turns probe results and outside reports into one online flag and tells listeners only when it
 * flips. Subscribing ensures a repeating timer and asks for a probe at once; each tick awaits the
 * probe and updates the failure count. noteReachable and noteUnreachable write the same count and
 * flag directly, without a probe.
 */
#include "ProbeConnectivityPort.h"

#include "HttpProbe.h"
#include "core/network/ApiConfig.h"
#include "WaitSchedule.h"

#include <QPointer>
#include <vector>

namespace zel {

ProbeConnectivityPort::ProbeConnectivityPort(Probe probe, QObject *parent)
    : QObject(parent), m_probe(std::move(probe))
{
    if (!m_probe)
        m_probe = [] { return probeReachable(QUrl(ApiConfig::effectiveBaseUrl())); };
}

ProbeConnectivityPort::~ProbeConnectivityPort() = default;

ConnectivityPort::Unsubscribe ProbeConnectivityPort::subscribe(Listener listener)
{
    const quint64 id = m_nextListenerId++;
    m_listeners.emplace(id, std::move(listener));
    if (!m_timer) {
        m_timer = appClock().createTimer();
        connect(m_timer.get(), &ClockTimer::timeout, this, [this] { tick(); });
        m_timer->start(waitSchedule().connectivityCheck, true);
    }
    tick();
    // The handle may outlive the port or be called twice: a dead port is skipped, and erasing an
    // id already gone does nothing.
    return [self = QPointer<ProbeConnectivityPort>(this), id] {
        if (!self)
            return;
        self->m_listeners.erase(id);
        if (self->m_listeners.empty())
            self->m_timer.reset();
    };
}

QCoro::Task<void> ProbeConnectivityPort::tick()
{
    // A tick that arrives while a probe is still awaited is dropped, so probes never overlap.
    if (m_busy)
        co_return;
    m_busy = true;
    QPointer<ProbeConnectivityPort> self(this);
    bool reachable = false;
    try {
        reachable = co_await m_probe();
    } catch (...) {
        reachable = false;
    }
    // The port may have been destroyed during the await; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_busy = false;
    // With a threshold of 2, the first failure raises the count to 1 and tells nobody; the second
    // reports offline.
    if (reachable) {
        m_consecutiveFailures = 0;
        emitState(true);
    } else if (++m_consecutiveFailures >= kFailureThreshold) {
        emitState(false);
    }
}

void ProbeConnectivityPort::noteUnreachable()
{
    m_consecutiveFailures = kFailureThreshold;
    emitState(false);
}

void ProbeConnectivityPort::noteReachable()
{
    m_consecutiveFailures = 0;
    emitState(true);
}

void ProbeConnectivityPort::emitState(bool online)
{
    if (online == m_online)
        return;
    // Set before anyone is told, so a listener that reads online() sees the new state.
    m_online = online;
    // A listener may unsubscribe others (or itself), subscribe, or end the port while
    // being told: only those subscribed before the change and still subscribed when
    // their turn comes are told, each through a copy it cannot destroy mid-call.
    std::vector<quint64> ids;
    ids.reserve(m_listeners.size());
    for (const auto &entry : m_listeners)
        ids.push_back(entry.first);
    const QPointer<ProbeConnectivityPort> self(this);
    for (const quint64 id : ids) {
        if (!self)
            return;
        const auto subscribed = m_listeners.find(id);
        if (subscribed == m_listeners.end())
            continue;
        const Listener listener = subscribed->second;
        listener(online);
    }
}

}

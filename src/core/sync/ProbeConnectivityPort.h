#pragma once

#include "base/Clock.h"
#include "ConnectivityPort.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <map>

namespace zel {

// Decides reachability by probing the API base itself, because an interface being up
// says nothing about whether the service answers. Probes run only while somebody
// listens: at once on every subscription, then on a repeating interval. Two failed
// probes in a row turn it offline; one success turns it online again.
class ProbeConnectivityPort final : public QObject, public ConnectivityPort {
    Q_OBJECT
public:
    using Probe = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds kInterval{30000};
    static constexpr int kFailureThreshold = 2;

    // Without a probe, HEAD requests go to the API base in force at each probe.
    explicit ProbeConnectivityPort(Probe probe = {}, QObject *parent = nullptr);
    ~ProbeConnectivityPort() override;

    Unsubscribe subscribe(Listener listener) override;
    bool online() const override { return m_online; }
    // Counts as failed probes enough to be offline; the next probe that reaches the
    // service turns it online again.
    void noteUnreachable() override;
    void noteReachable() override;

    bool isProbing() const { return m_timer != nullptr; }

private:
    QCoro::Task<void> tick();
    void emitState(bool online);

    Probe m_probe;
    std::map<quint64, Listener> m_listeners; // keyed by subscription order
    quint64 m_nextListenerId = 0;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_online = true;
    int m_consecutiveFailures = 0;
    bool m_busy = false;
};

}

/*
 * Lets a test switch connectivity by hand and tells subscribers about real changes only. The
 * scoped object ties such a port to a status, and its switch goes through the port, so news takes
 * the same path as any other report.
 */
#pragma once

#include "core/sync/ConnectivityPort.h"
#include "core/sync/ConnectivityStatus.h"

#include <map>

namespace zel::test {

// A connectivity port whose state the test sets.
class ManualConnectivityPort final : public ConnectivityPort {
public:
    Unsubscribe subscribe(Listener listener) override
    {
        const int id = m_nextId++;
        m_listeners.emplace(id, std::move(listener));
        // The returned function holds this port by pointer, so it must not be called once the port
        // is gone.
        return [this, id] { m_listeners.erase(id); };
    }
    bool online() const override { return m_online; }
    void noteUnreachable() override { setOnline(false); }
    void noteReachable() override { setOnline(true); }

    void setOnline(bool online)
    {
        if (online == m_online)
            return;
        m_online = online;
        // Iterating over a copy lets a listener subscribe or unsubscribe while being called. One
        // removed midway is still called in this round.
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners)
            listener(online);
    }

private:
    std::map<int, Listener> m_listeners;
    int m_nextId = 0;
    bool m_online = true;
};

// Installs an attached connectivity status over a manual port as demoConnectivity()
// for the life of the object.
class ScopedConnectivity {
public:
    explicit ScopedConnectivity(bool online = true)
    {
        port.setOnline(online);
        status.attach();
        setDemoConnectivity(&status);
    }
    ~ScopedConnectivity() { setDemoConnectivity(nullptr); }
    ScopedConnectivity(const ScopedConnectivity &) = delete;
    ScopedConnectivity &operator=(const ScopedConnectivity &) = delete;

    void setOnline(bool online) { port.setOnline(online); }

    // Declared before the status built on it, so it is destroyed after it.
    ManualConnectivityPort port;
    ConnectivityStatus status{port};
};

}

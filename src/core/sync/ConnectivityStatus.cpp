#include "ConnectivityStatus.h"

#include "base/ProcessServices.h"

namespace zel {

ConnectivityStatus::ConnectivityStatus(ConnectivityPort &port, QObject *parent)
    : ChangeNotifier(parent), m_port(port)
{
}

ConnectivityStatus::~ConnectivityStatus()
{
    // The process status never unsubscribes; a test's status must not leave a dangling
    // listener on a port that outlives it.
    if (m_unsubscribe)
        m_unsubscribe();
}

void ConnectivityStatus::attach()
{
    m_online = m_port.online();
    if (!m_attached) {
        m_attached = true;
        m_unsubscribe = m_port.subscribe([this](bool online) {
            if (online == m_online)
                return;
            m_online = online;
            emit changed();
        });
    }
    emit changed();
}

namespace {
ConnectivityStatus *g_override = nullptr;
}

ConnectivityStatus &demoConnectivity()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<ConnectivityStatus>(connectivityPort()); });
}

void setDemoConnectivity(ConnectivityStatus *status) { g_override = status; }

}

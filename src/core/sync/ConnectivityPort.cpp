#include "ConnectivityPort.h"

#include "ProbeConnectivityPort.h"

namespace zel {
namespace {
ConnectivityPort *g_override = nullptr;
}

std::unique_ptr<ConnectivityPort> createConnectivityPort() { return std::make_unique<ProbeConnectivityPort>(); }

ConnectivityPort &connectivityPort()
{
    if (g_override)
        return *g_override;
    static const std::unique_ptr<ConnectivityPort> port = createConnectivityPort();
    return *port;
}

void setConnectivityPort(ConnectivityPort *port) { g_override = port; }

}

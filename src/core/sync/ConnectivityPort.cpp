/*
 * Hands out the process-wide connectivity port: the one set by setConnectivityPort(), which the
 * caller keeps owning, or else a ProbeConnectivityPort created on first use.
 */
#include "ConnectivityPort.h"

#include "ProbeConnectivityPort.h"
#include "base/ProcessServices.h"

namespace zel {
namespace {
ConnectivityPort *g_override = nullptr;
}

std::unique_ptr<ConnectivityPort> createConnectivityPort() { return std::make_unique<ProbeConnectivityPort>(); }

ConnectivityPort &connectivityPort()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return createConnectivityPort(); });
}

void setConnectivityPort(ConnectivityPort *port) { g_override = port; }

}

#pragma once

#include "base/ChangeNotifier.h"
#include "ConnectivityPort.h"

namespace zel {

// The process-wide online flag that the offline indicator, the repositories, playback
// and downloads read. Reads online until attached; then follows its port for good.
class ConnectivityStatus final : public ChangeNotifier {
    Q_OBJECT
public:
    explicit ConnectivityStatus(ConnectivityPort &port, QObject *parent = nullptr);
    ~ConnectivityStatus() override;

    // Copies the port's state and starts following it (once); always notifies.
    void attach();
    bool online() const { return m_online; }

private:
    ConnectivityPort &m_port;
    ConnectivityPort::Unsubscribe m_unsubscribe;
    bool m_online = true;
    bool m_attached = false;
};

// The process status over connectivityPort(), created on first use. Tests install
// their own with setDemoConnectivity and pass nullptr to restore the default.
ConnectivityStatus &demoConnectivity();
void setDemoConnectivity(ConnectivityStatus *status);

}

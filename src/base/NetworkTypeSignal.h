#pragma once

#include "ChangeNotifier.h"
#include "ConnectionTypeSource.h"

#include <functional>

namespace zel {

// The kind of network the device is on, for the stream-quality, prefetch and download
// policies. Wired links and links of unknown medium count as Wi-Fi-like (unmetered);
// only a cellular or metered link is cellular. Both answers are nothing until the
// platform has reported, and stay nothing when it never can.
class NetworkTypeSignal final : public ChangeNotifier {
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<ConnectionTypeSource>()>;

    explicit NetworkTypeSignal(SourceFactory createSource = createPlatformConnectionTypeSource,
                               QObject *parent = nullptr);
    ~NetworkTypeSignal() override;

    // Creates the source on first call and follows it; later calls do nothing.
    void attach();

    std::optional<bool> onWifi() const;
    std::optional<bool> onCellular() const;
    const std::optional<QList<ConnectionType>> &connectionTypes() const { return m_types; }

private:
    void store(const QList<ConnectionType> &types);

    SourceFactory m_createSource;
    std::unique_ptr<ConnectionTypeSource> m_source;
    bool m_attached = false;
    std::optional<QList<ConnectionType>> m_types;
};

// The process signal, created on first use. Tests install their own with
// setNetworkTypeSignal and pass nullptr to restore the default.
NetworkTypeSignal &networkTypeSignal();
void setNetworkTypeSignal(NetworkTypeSignal *signal);

}

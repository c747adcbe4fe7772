/*
 * Turns the state of QNetworkInformation into lists of connection types. Three change signals
 * share one handler, which works the answer out afresh from the whole state, and current() uses
 * the same mapping, so a listener and a direct caller get the same answer for the same state. Each
 * list has exactly one element.
 */
#include "ConnectionTypeSource.h"

#include <QNetworkInformation>

namespace zel {
namespace {

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

// A metered link is treated like a cellular one, whatever carries it; a link whose
// medium the platform cannot tell counts as unmetered ("other").
// Nothing while the backend has not determined reachability yet.
std::optional<QList<ConnectionType>> typesOf(const QNetworkInformation &info)
{
    if (info.reachability() == Reachability::Unknown)
        return std::nullopt;
    if (info.reachability() == Reachability::Disconnected)
        return QList{ConnectionType::none};
    // Tested before the medium, so a metered Wi-Fi link gives mobile and never reaches the wifi
    // case below.
    if (info.isMetered())
        return QList{ConnectionType::mobile};
    switch (info.transportMedium()) {
    case Medium::WiFi: return QList{ConnectionType::wifi};
    case Medium::Ethernet: return QList{ConnectionType::ethernet};
    case Medium::Cellular: return QList{ConnectionType::mobile};
    case Medium::Bluetooth: return QList{ConnectionType::bluetooth};
    case Medium::Unknown: break;
    }
    return QList{ConnectionType::other};
}

class NetworkInformationSource final : public ConnectionTypeSource {
public:
    explicit NetworkInformationSource(QNetworkInformation &info) : m_info(info)
    {
        auto report = [this] {
            // While reachability is unknown nothing is emitted, so listeners keep the types they
            // were last given.
            if (auto types = typesOf(m_info))
                emit typesChanged(*types);
        };
        connect(&m_info, &QNetworkInformation::reachabilityChanged, this, report);
        connect(&m_info, &QNetworkInformation::transportMediumChanged, this, report);
        connect(&m_info, &QNetworkInformation::isMeteredChanged, this, report);
    }

    std::optional<QList<ConnectionType>> current() const override { return typesOf(m_info); }

private:
    // Borrowed from Qt, which owns the single instance; this object must not outlive it.
    QNetworkInformation &m_info;
};

}

std::unique_ptr<ConnectionTypeSource> createPlatformConnectionTypeSource()
{
    // An instance that already exists is reused; a backend is loaded only when there is none.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return nullptr;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return nullptr;
    return std::make_unique<NetworkInformationSource>(*info);
}

}

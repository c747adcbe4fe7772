/*
 * Remembers the last reported connection types and derives the Wi-Fi and cellular answers from
 * them on request. attach() subscribes to the source and then reads its present state; both routes
 * end in store(), which notifies listeners only when the list differs from the one held.
 */
#include "NetworkTypeSignal.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

bool hasUnmeteredLink(const QList<ConnectionType> &types)
{
    return types.contains(ConnectionType::wifi) || types.contains(ConnectionType::ethernet)
        || types.contains(ConnectionType::other);
}

}

NetworkTypeSignal::NetworkTypeSignal(SourceFactory createSource, QObject *parent)
    : ChangeNotifier(parent), m_createSource(std::move(createSource))
{
}

NetworkTypeSignal::~NetworkTypeSignal() = default;

void NetworkTypeSignal::attach()
{
    if (m_attached)
        return;
    // Set before the factory runs, so a factory that gives no source is not asked again.
    m_attached = true;
    m_source = m_createSource ? m_createSource() : nullptr;
    if (!m_source)
        return;
    connect(m_source.get(), &ConnectionTypeSource::typesChanged, this, &NetworkTypeSignal::store);
    if (auto types = m_source->current())
        store(*types);
}

std::optional<bool> NetworkTypeSignal::onWifi() const
{
    if (!m_types)
        return std::nullopt;
    return hasUnmeteredLink(*m_types);
}

std::optional<bool> NetworkTypeSignal::onCellular() const
{
    if (!m_types)
        return std::nullopt;
    // An unmetered link wins: with wifi and mobile both listed, onWifi() is true and this is
    // false. With only bluetooth or none listed, both are false.
    return m_types->contains(ConnectionType::mobile) && !hasUnmeteredLink(*m_types);
}

void NetworkTypeSignal::store(const QList<ConnectionType> &types)
{
    if (m_types == types)
        return;
    m_types = types;
    emit changed();
}

namespace {
NetworkTypeSignal *g_override = nullptr;
}

NetworkTypeSignal &networkTypeSignal()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<NetworkTypeSignal>(); });
}

void setNetworkTypeSignal(NetworkTypeSignal *signal) { g_override = signal; }

}

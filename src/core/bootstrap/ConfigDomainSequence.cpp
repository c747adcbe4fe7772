/*
 * Holds the host list, builds configuration URLs from it and works out the order of attempts. A
 * remembered host name becomes an index through indexOfHost(), and that index can then steer
 * resolutionOrder().
 */
#include "ConfigDomainSequence.h"

#include <algorithm>
#include <stdexcept>

namespace zel {

ConfigDomainSequence::ConfigDomainSequence(QString scheme, QStringList hosts)
    : m_scheme(std::move(scheme)), m_hosts(std::move(hosts))
{
    Q_ASSERT(m_hosts.size() >= 2 && m_hosts.size() <= kMaxHighestIndex + 1);
}

int ConfigDomainSequence::highestIndex() const
{
    return std::clamp(static_cast<int>(m_hosts.size()) - 1, 1, kMaxHighestIndex);
}

QString ConfigDomainSequence::hostFor(int index) const
{
    if (index < 0 || index >= m_hosts.size())
        throw std::out_of_range("configuration host index out of range");
    return m_hosts.at(index);
}

QUrl ConfigDomainSequence::configUrlFor(int index) const
{
    return QUrl(m_scheme + QStringLiteral("://") + hostFor(index) + QStringLiteral("/config.json"));
}

std::optional<int> ConfigDomainSequence::indexOfHost(const QString &host) const
{
    // "Mirror.Example." is looked up as "mirror.example". The stored hosts are lower-cased for the
    // comparison but keep any trailing dot.
    QString wanted = host.toLower();
    if (wanted.endsWith(QLatin1Char('.')))
        wanted.chop(1);
    for (int index = 0; index < m_hosts.size(); ++index) {
        if (m_hosts.at(index).toLower() == wanted)
            return index;
    }
    return std::nullopt;
}

QList<int> ConfigDomainSequence::resolutionOrder(std::optional<int> lastSuccessfulIndex, int highestIndex)
{
    const int highest = std::clamp(highestIndex, 1, kMaxHighestIndex);
    // A missing index, 0 or one above the highest falls back to 1, which gives the plain order.
    const int start = lastSuccessfulIndex && *lastSuccessfulIndex >= 1 && *lastSuccessfulIndex <= highest
        ? *lastSuccessfulIndex
        : 1;
    QList<int> order{0};
    for (int index = start; index <= highest; ++index)
        order << index;
    // Closes the ring with the mirrors before the start: last index 3 and highest 5 give 0, 3, 4,
    // 5, 1, 2.
    for (int index = 1; index < start; ++index)
        order << index;
    return order;
}

}

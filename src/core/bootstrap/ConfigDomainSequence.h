#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zel {

// The configuration hosts and the order in which they are tried.
class ConfigDomainSequence {
public:
    static constexpr int kMaxHighestIndex = 11;

    ConfigDomainSequence(QString scheme, QStringList hosts);

    // The highest host index (11 with the production list).
    int highestIndex() const;
    // Throws std::out_of_range outside 0..highestIndex().
    QString hostFor(int index) const;
    // scheme "://" host "/config.json"
    QUrl configUrlFor(int index) const;
    // The index of a stored host name: case does not matter, one trailing "." is ignored.
    std::optional<int> indexOfHost(const QString &host) const;

    // Host 0 first, then the mirrors as a ring starting at the last one that worked.
    static QList<int> resolutionOrder(std::optional<int> lastSuccessfulIndex, int highestIndex);

private:
    QString m_scheme;
    QStringList m_hosts;
};

}

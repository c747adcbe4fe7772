#pragma once

#include <QList>
#include <QObject>
#include <memory>
#include <optional>

namespace zel {

// The kinds of link the platform reports.
enum class ConnectionType { wifi, ethernet, mobile, bluetooth, other, none };

// Where the current connection types come from, and their changes.
class ConnectionTypeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The types now, or nothing while the platform has not said.
    virtual std::optional<QList<ConnectionType>> current() const = 0;

signals:
    void typesChanged(const QList<ConnectionType> &types);
};

// The platform's source over QNetworkInformation, or nullptr when no backend loads.
std::unique_ptr<ConnectionTypeSource> createPlatformConnectionTypeSource();

}

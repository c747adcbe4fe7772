#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace zel {

// One signed-in device of the account, as the service lists it.
struct UserDevice {
    // The service's handle for signing the device out; absent devices cannot be.
    std::optional<qint64> id;
    QString deviceId;
    std::optional<QString> deviceName;
    // "ios", "android", "macos", "windows", "linux", "web" or anything else.
    std::optional<QString> platform;
    std::optional<QString> ipAddress;
    std::optional<QDateTime> lastActiveAt;
    QDateTime createdAt;
    bool isCurrent = false;
};

// Tolerant: a missing or badly typed member takes its default.
UserDevice userDeviceFromJson(const QJsonObject &json);
// The response's "data" list when it is one, else its "items"; elements that are not
// objects are skipped.
QList<UserDevice> userDeviceListFromJson(const QJsonObject &response);

}

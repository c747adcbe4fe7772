/*
 * Turns the service's JSON into UserDevice values without ever rejecting a device: a member of the
 * wrong type becomes nullopt, an empty string, false or the epoch.
 */
#include "UserDevice.h"

#include "features/auth/data/Session.h"

#include <QJsonArray>

namespace zel {
namespace {

std::optional<QString> deviceText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

}

UserDevice userDeviceFromJson(const QJsonObject &json)
{
    UserDevice device;
    const QJsonValue id = json.value(QStringLiteral("id"));
    // Accepts whole numbers only. 42 equals its integer form and is kept; 42.5 has none, so
    // toInteger gives 0, the comparison fails and the device stays without an id.
    if (id.isDouble() && id.toDouble() == double(id.toInteger()))
        device.id = id.toInteger();
    device.deviceId = deviceText(json, QStringLiteral("device_id")).value_or(QString());
    device.deviceName = deviceText(json, QStringLiteral("device_name"));
    device.platform = deviceText(json, QStringLiteral("platform"));
    device.ipAddress = deviceText(json, QStringLiteral("ip_address"));
    device.lastActiveAt = readSessionDate(json.value(QStringLiteral("last_active_at")));
    device.createdAt = readSessionDate(json.value(QStringLiteral("created_at")))
                           .value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    device.isCurrent = json.value(QStringLiteral("is_current")).toBool(false);
    return device;
}

QList<UserDevice> userDeviceListFromJson(const QJsonObject &response)
{
    const QJsonValue data = response.value(QStringLiteral("data"));
    // Only a missing or null "data" leads to "items". A "data" of another type, such as an object,
    // is still chosen and toArray then yields an empty list.
    const QJsonValue list = data.isUndefined() || data.isNull() ? response.value(QStringLiteral("items")) : data;
    QList<UserDevice> devices;
    for (const QJsonValue &element : list.toArray()) {
        if (element.isObject())
            devices.append(userDeviceFromJson(element.toObject()));
    }
    return devices;
}

}

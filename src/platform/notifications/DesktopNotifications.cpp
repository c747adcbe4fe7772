/*
 * Sends a desktop notice as one asynchronous Notify call over the bus given at construction, and
 * sends nothing when that bus is not connected.
 */
#include "DesktopNotifications.h"

#include <BrandConfig.h>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace zel {

DesktopNotifications::DesktopNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {}

void DesktopNotifications::notify(const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    // The argument types form the call's D-Bus signature, hence the explicit uint and int; id 0
    // asks for a new notice and -1 leaves the timeout to the server.
    call << QString::fromUtf8(brand::kAppName) << uint(0) << QString() << title << body << QStringList()
         << QVariantMap() << int(-1);
    // Fire and forget: a missing notification server only costs the notice.
    m_bus.asyncCall(call);
}

}

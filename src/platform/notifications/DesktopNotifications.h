#pragma once

#include <QDBusConnection>
#include <QString>

namespace zel {

// Desktop notices through org.freedesktop.Notifications on the session bus. Without a
// session bus, or without a notification server, nothing is shown.
class DesktopNotifications {
public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString &title, const QString &body);

private:
    QDBusConnection m_bus;
};

}

/*
 * Finds the media players on the session bus by their MPRIS name prefix and asks them in turn for
 * their playback status, returning the first answer it gets.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QStringList>

namespace zel::test {

// What the desktop's media controls read from the program ("Playing", "Paused",
// "Stopped"); empty while it has no media session on the bus.
inline QString mediaSessionStatus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("org.mpris.MediaPlayer2.")))
            continue;
        QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        // The call blocks until the player replies or fails. An error reply moves the search to
        // the next name. Properties.Get wraps its value in a variant, hence the two unwrapping
        // steps below.
        const QDBusMessage reply = bus.call(get);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().first().value<QDBusVariant>().variant().toString();
    }
    return QString();
}

}

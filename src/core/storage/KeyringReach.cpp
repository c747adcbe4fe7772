#include "KeyringReach.h"

#include "base/PendingWaits.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QStringList>

namespace zel {
namespace {

// The names a keyring takes on the session bus.
QStringList keyringNames()
{
    return {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
            QStringLiteral("org.kde.kwalletd5")};
}

// Sends the call and waits for its answer until the deadline; false on an error or none.
QCoro::Task<bool> answered(QDBusConnection bus, QDBusMessage call, QDeadlineTimer deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        co_return false;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, int(left)));
    if (!watcher.isFinished())
        co_await untilSignal(&watcher, &QDBusPendingCallWatcher::finished);
    co_return !watcher.isError();
}

}

QCoro::Task<bool> keyringAnswers(std::chrono::milliseconds limit)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    const QDeadlineTimer deadline(limit);
    for (const QString &name : keyringNames()) {
        // Starts a keyring that the bus can start; one that runs already answers at once,
        // and a name nobody provides is refused at once.
        QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("StartServiceByName"));
        start << name << 0u;
        if (!co_await answered(bus, start, deadline))
            continue;
        // Running is not answering: a daemon that hangs keeps every request waiting.
        const QDBusMessage ping = QDBusMessage::createMethodCall(name, QStringLiteral("/"),
                                                                 QStringLiteral("org.freedesktop.DBus.Peer"),
                                                                 QStringLiteral("Ping"));
        if (co_await answered(bus, ping, deadline))
            co_return true;
    }
    co_return false;
}

}

#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusMessage;

namespace zel::test {

// What a screen reader receives from the programs of the session: their events on the
// accessibility bus, read over AT-SPI as a reader reads them. The reader starts the
// session's accessibility bus (and its registry) and declares itself a listener to every
// object event before a program starts, so that the program's bridge sends them.
class AccessibilityBusReader final : public QObject {
    Q_OBJECT
public:
    // One signal of an object on the bus.
    struct Event {
        QString kind;   // "StateChanged", "PropertyChange", "Announcement", …
        QString detail; // "focused", "accessible-description", …
        int detail1 = 0;
        QString text;   // the value carried, when it is a text
        QString object; // the sender's bus name and the object's path
    };

    AccessibilityBusReader();
    ~AccessibilityBusReader() override;

    // Whether the bus runs and the registry took the reader as a listener.
    bool isReady() const { return m_ready; }
    // The variable a Qt program needs to speak on the bus without a reader having turned
    // the desktop's accessibility on.
    static QString programSwitch() { return QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    // The events received since the last call, oldest first.
    QList<Event> take();
    // The texts a reader voices among the events received since the last call to it: an
    // announcement, or a new name or description of the object it stands on (the one
    // last focused), as a reader follows the focus and reads its changes.
    QStringList voiced();
    // The accessible name of the object last focused, asked over the bus.
    QString focusName() { return nameOf(m_focus); }
    // The accessible name of the object (bus name and path), asked over the bus.
    QString nameOf(const QString &object) { return property(object, QStringLiteral("Name")); }
    // The name of the object's role ("push button"), asked over the bus.
    QString roleName(const QString &object);

private slots:
    void onEvent(const QDBusMessage &message);

private:
    // A property of the object (bus name and path) as it stands, asked over the bus.
    QString property(const QString &object, const QString &name);

    QDBusConnection m_bus;
    bool m_ready = false;
    QList<Event> m_events;
    QStringList m_voiced;
    QString m_focus;
};

}

/*
 * Listens on the accessibility bus as a screen reader does and keeps what such a reader would
 * speak. Construction finds the bus, registers for object events and connects the handler, and the
 * reader is ready when all of that worked. The handler follows the focus, stores the events and
 * gathers the voiced texts, both of which are handed over and cleared on request. Objects are
 * known by service name and path joined in one string, which the queries split again.
 */
#include "AccessibilityBusReader.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <utility>

namespace zel::test {

namespace {

const QString kEventInterface = QStringLiteral("org.a11y.atspi.Event.Object");
// QtDBus keeps connections by name and returns the existing one for a known name, so two readers
// at once would share a connection that the first destructor closes.
const QString kReaderConnection = QStringLiteral("zel-test-accessibility-reader");

QString busAddress()
{
    // Asking starts the session's bus launcher, which Qt's bridge looks for at start.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    // A failed call gives an empty address, on which no connection can be opened.
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    return address.isValid() ? address.value() : QString();
}

// The text an event carries, through the variants Qt's bridge wraps it in.
QString textOf(QVariant value)
{
    // Each pass removes one wrapper, and a string is recognised at the start of a pass. Four
    // passes therefore read a text under up to three wrappers; deeper nesting gives an empty
    // string, as does a value of another type.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        if (value.canConvert<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            // Only a variant may be extracted below, so an argument of another signature is turned
            // away first.
            if (argument.currentSignature() != QLatin1String("v"))
                return {};
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else {
            return {};
        }
    }
    return {};
}

}

AccessibilityBusReader::AccessibilityBusReader()
    : m_bus(QDBusConnection::connectToBus(busAddress(), kReaderConnection))
{
    if (!m_bus.isConnected())
        return;
    QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                            QStringLiteral("org.a11y.atspi.Registry"), m_bus);
    const QDBusMessage registered =
        registry.call(QStringLiteral("RegisterEvent"), QStringLiteral("object:"), QStringList(), QString());
    // The handler is connected only after the registry has accepted the registration. Empty
    // service, path and signal name match any sender and any signal of the interface, which is why
    // the handler reads the kind from the message.
    m_ready = registered.type() == QDBusMessage::ReplyMessage
              && m_bus.connect(QString(), QString(), kEventInterface, QString(), this, SLOT(onEvent(QDBusMessage)));
}

AccessibilityBusReader::~AccessibilityBusReader() { QDBusConnection::disconnectFromBus(kReaderConnection); }

void AccessibilityBusReader::onEvent(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The handler reads arguments 0, 1 and 3, so a shorter message is dropped before it is
    // indexed.
    if (arguments.size() < 4)
        return;
    // A sender ":1.7" with the path "/a/b" becomes ":1.7/a/b". Bus names contain no slash, so the
    // first one marks where the path begins.
    const Event event{message.member(), arguments.at(0).toString(), arguments.at(1).toInt(),
                      textOf(arguments.at(3)), message.service() + message.path()};
    // A value of 1 means the state was gained. An object losing focus leaves the old one
    // remembered until another gains it. This runs before the test below, which compares against
    // the current focus.
    if (event.kind == QLatin1String("StateChanged") && event.detail == QLatin1String("focused") && event.detail1 == 1)
        m_focus = event.object;
    // A name or description that changes elsewhere is stored as an event but not voiced.
    const bool onFocus = event.kind == QLatin1String("PropertyChange") && event.object == m_focus
                         && (event.detail == QLatin1String("accessible-description")
                             || event.detail == QLatin1String("accessible-name"));
    // Qt's bridge names the object in place of the new text; a reader then asks for it.
    const QString text = !onFocus || !event.text.isEmpty() ? event.text
                         : event.detail == QLatin1String("accessible-name") ? property(m_focus, QStringLiteral("Name"))
                                                                           : property(m_focus, QStringLiteral("Description"));
    // Announcements are voiced whichever object sends them. A text fetched from the object goes
    // into the voiced list alone; the stored event keeps what it carried.
    if ((onFocus || event.kind == QLatin1String("Announcement")) && !text.isEmpty())
        m_voiced << text;
    m_events.append(event);
}

// The exchange leaves an empty list behind, so the next call returns just the events that came in
// between.
QList<AccessibilityBusReader::Event> AccessibilityBusReader::take() { return std::exchange(m_events, {}); }

QStringList AccessibilityBusReader::voiced() { return std::exchange(m_voiced, {}); }

QString AccessibilityBusReader::roleName(const QString &object)
{
    // No slash means no usable object, as with the empty string, so no call is made.
    const qsizetype slash = object.indexOf(u'/');
    if (slash < 0)
        return {};
    const QDBusReply<QString> role = m_bus.call(QDBusMessage::createMethodCall(
        object.left(slash), object.mid(slash), QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName")));
    return role.isValid() ? role.value() : QString();
}

QString AccessibilityBusReader::property(const QString &object, const QString &name)
{
    const qsizetype slash = object.indexOf(u'/');
    if (slash < 0)
        return {};
    // The part before the slash names the service; the path keeps its leading slash, as D-Bus
    // requires.
    QDBusMessage get = QDBusMessage::createMethodCall(object.left(slash), object.mid(slash),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.atspi.Accessible") << name;
    // The property arrives inside a variant and is unwrapped here. An error reply gives an empty
    // string, which the handler does not voice.
    const QDBusReply<QDBusVariant> value = m_bus.call(get);
    return value.isValid() ? value.value().variant().toString() : QString();
}

}

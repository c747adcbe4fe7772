/*
 * Holds the last published item and state, and turns changes in them into D-Bus signals while two
 * child adaptors answer reads from the same fields. A publication is compared with what was held,
 * stored, then announced if the difference matters. Requests from the desktop go the other way,
 * from the adaptors to the commands object, and the held state changes only when the player
 * publishes again. Nothing is sent until registerOnBus succeeds, but publications made earlier are
 * kept and can be read afterwards.
 */
#include "MprisMediaSession.h"

#include "base/AppException.h"
#include "MprisNames.h"
#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace zel {
namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Whether the desktop would show the item as it did: a player refining the length it
// reported within the same second is no news to it.
bool showsAsBefore(const MediaSessionItem &before, const MediaSessionItem &now)
{
    // Rounds to the nearest second: 179.9 s and 180.2 s both give 180 and count as equal, while a
    // length that becomes known differs from an absent one.
    const auto shownLength = [](const MediaSessionItem &item) {
        return item.duration ? std::optional(std::chrono::round<std::chrono::seconds>(*item.duration)) : std::nullopt;
    };
    return before.title == now.title && before.artist == now.artist && before.artUri == now.artUri
           && shownLength(before) == shownLength(now);
}

}

MprisMediaSession::MprisMediaSession(Identity identity, MediaSessionCommands &commands, QDBusConnection bus,
                                     QObject *parent)
    : QObject(parent), m_identity(std::move(identity)), m_commands(commands), m_bus(std::move(bus))
{
    // Both adaptors are children of this object: ExportAdaptors finds them there at registration,
    // and they are deleted with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisMediaSession::~MprisMediaSession()
{
    if (!m_registered)
        return;
    m_bus.unregisterService(serviceName());
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

QString MprisMediaSession::serviceName() const { return mprisServiceName(m_identity.appName); }

void MprisMediaSession::registerOnBus()
{
    if (m_registered)
        return;
    if (!m_bus.isConnected())
        throw AppException(QStringLiteral("no session bus"));
    // The object goes first, so a client that sees the name appear can already read the
    // properties.
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors))
        throw AppException(QStringLiteral("the object path is taken: ") + m_bus.lastError().message());
    if (!m_bus.registerService(serviceName())) {
        // Read before the connection is used again, as a later call may replace the last error.
        const QString reason = m_bus.lastError().message();
        // Undone here because m_registered is still false, so the destructor would leave the path
        // taken; a later call can also try again.
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
        throw AppException(QStringLiteral("the name %1 is taken: %2").arg(serviceName(), reason));
    }
    m_registered = true;
}

QString MprisMediaSession::playbackStatus() const
{
    if (m_state.processing == MediaSessionProcessing::idle)
        return QStringLiteral("Stopped");
    // Sound and picture stand still while the item loads or waits for data: the desktop
    // must not show them as playing then.
    const bool moving = m_state.processing == MediaSessionProcessing::ready;
    return m_state.playing && moving ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisMediaSession::metadata() const
{
    if (!m_item)
        return {};
    QVariantMap map{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(mprisTrackId(m_identity.appName, m_item->id)))},
        {QStringLiteral("xesam:title"), m_item->title},
    };
    if (!m_item->artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{m_item->artist});
    // The cast fixes the D-Bus type at a signed 64-bit integer, whatever type the duration counts
    // in.
    if (m_item->duration)
        map.insert(QStringLiteral("mpris:length"), qint64(m_item->duration->count()));
    if (m_item->artUri)
        map.insert(QStringLiteral("mpris:artUrl"), m_item->artUri->toString(QUrl::FullyEncoded));
    return map;
}

void MprisMediaSession::publishItem(const MediaSessionItem &item)
{
    // Must be worked out before m_item is overwritten. A new id is news even when title, artist,
    // art and length look the same.
    const bool news = !m_item || m_item->id != item.id || !showsAsBefore(*m_item, item);
    // Stored even without an announcement, so metadata reads and the range check in setPosition
    // use the refined length.
    m_item = item;
    if (news)
        announce({{QStringLiteral("Metadata"), metadata()}});
}

void MprisMediaSession::clearItem()
{
    if (!m_item)
        return;
    m_item.reset();
    announce({{QStringLiteral("Metadata"), metadata()}});
}

void MprisMediaSession::raise() const
{
    if (m_raise)
        m_raise();
}

void MprisMediaSession::publishState(const MediaSessionState &state)
{
    const MediaSessionState previous = m_state;
    // playbackStatus() reads m_state, so the old status has to be taken before the assignment.
    // Comparing statuses rather than flags catches loading turning to ready with `playing` true
    // throughout: "Paused" becomes "Playing".
    const QString previousStatus = playbackStatus();
    m_state = state;
    QVariantMap changed;
    if (playbackStatus() != previousStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    if (state.speed != previous.speed)
        changed.insert(QStringLiteral("Rate"), state.speed);
    if (state.volume != previous.volume)
        changed.insert(QStringLiteral("Volume"), state.volume);
    if (state.loop != previous.loop)
        changed.insert(QStringLiteral("LoopStatus"), mprisLoopStatus(state.loop));
    if (state.shuffle != previous.shuffle)
        changed.insert(QStringLiteral("Shuffle"), state.shuffle);
    if (!changed.isEmpty())
        announce(changed);
    if (state.jumped && state.processing != MediaSessionProcessing::idle)
        emit seeked(state.position.count());
}

void MprisMediaSession::setPosition(const QDBusObjectPath &trackId, qint64 positionUs)
{
    // The id is rebuilt from the held item, so a late request for the previous track does not move
    // the new one.
    if (!m_item || trackId.path() != mprisTrackId(m_identity.appName, m_item->id))
        return;
    // Both ends are allowed: with a length of 180000000, that position passes and 180000001 is
    // ignored. While the length is unknown only negative positions are dropped.
    if (positionUs < 0 || (m_item->duration && positionUs > m_item->duration->count()))
        return;
    m_commands.seekTo(std::chrono::microseconds(positionUs));
}

void MprisMediaSession::announce(const QVariantMap &changed)
{
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties changed without a value; it is empty because the new
    // values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

}

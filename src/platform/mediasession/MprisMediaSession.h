#pragma once

#include "MediaSession.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <functional>

class QDBusObjectPath;

namespace zel {

// The player as an MPRIS 2 service on the session bus: the desktop's media widget and
// media keys read it and send it commands. Publications become the Player interface's
// properties and their PropertiesChanged signals (the adaptors do not emit those); the
// position is read on demand and announced only through Seeked, when it jumped. A new
// item is announced at once, and again only when what the desktop shows of it changes.
class MprisMediaSession final : public QObject, public MediaSessionPublisher {
    Q_OBJECT
public:
    static constexpr char objectPath[] = "/org/mpris/MediaPlayer2";

    struct Identity {
        QString appName;      // Identity, and the bus name in lower case
        QString desktopEntry; // the installed .desktop file's name without ".desktop"
    };

    MprisMediaSession(Identity identity, MediaSessionCommands &commands,
                      QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~MprisMediaSession() override;

    // Claims the object and the bus name; throws AppException with the reason when
    // there is no bus or the name is taken.
    void registerOnBus();
    QString serviceName() const;
    // What Raise does; without it the player cannot be raised.
    void setRaise(std::function<void()> raise) { m_raise = std::move(raise); }

    void publishItem(const MediaSessionItem &item) override;
    void clearItem() override;
    void publishState(const MediaSessionState &state) override;

    // --- Read and called by the adaptors ---------------------------------------------
    const Identity &identity() const { return m_identity; }
    MediaSessionCommands &commands() const { return m_commands; }
    bool canRaise() const { return bool(m_raise); }
    void raise() const;
    QString playbackStatus() const;
    QVariantMap metadata() const;
    double rate() const { return m_state.speed; }
    double volume() const { return m_state.volume; }
    MediaSessionLoop loop() const { return m_state.loop; }
    bool shuffle() const { return m_state.shuffle; }
    // Moves within the published track only, and only to a point inside it.
    void setPosition(const QDBusObjectPath &trackId, qint64 positionUs);

signals:
    // The Player interface relays it as Seeked.
    void seeked(qint64 positionUs);

private:
    void announce(const QVariantMap &changed);

    Identity m_identity;
    MediaSessionCommands &m_commands;
    QDBusConnection m_bus;
    bool m_registered = false;
    std::optional<MediaSessionItem> m_item;
    std::function<void()> m_raise;
    MediaSessionState m_state;
};

}

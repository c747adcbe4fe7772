/*
 * Forwards the D-Bus Player interface to the session. Most property reads return what the player
 * last published, while position and the rate limits are asked of the commands object at the time
 * of the read. Writes and method calls become commands, so a written value reads back only after
 * the player has published it.
 */
#include "MprisPlayerAdaptor.h"

#include "MprisMediaSession.h"
#include "MprisNames.h"

#include <algorithm>

namespace zel {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisMediaSession *session)
    : QDBusAbstractAdaptor(session), m_session(session)
{
    // Signal to signal: what the session emits leaves on the bus under the interface's own name.
    connect(session, &MprisMediaSession::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_session->playbackStatus(); }

QVariantMap MprisPlayerAdaptor::metadata() const { return m_session->metadata(); }

qlonglong MprisPlayerAdaptor::position() const { return m_session->commands().position().count(); }

double MprisPlayerAdaptor::rate() const { return m_session->rate(); }

// A rate outside the offered range is clamped to it, as the interface asks; 0 pauses.
void MprisPlayerAdaptor::setRate(double rate)
{
    if (rate == 0.0) {
        m_session->commands().pause();
        return;
    }
    // With a range of 0.5 to 2.0, a request for 3.0 becomes 2.0. The clamp needs the minimum to be
    // no greater than the maximum.
    m_session->commands().setRate(std::clamp(rate, minimumRate(), maximumRate()));
}

double MprisPlayerAdaptor::minimumRate() const { return m_session->commands().rateRange().first; }

double MprisPlayerAdaptor::maximumRate() const { return m_session->commands().rateRange().second; }

double MprisPlayerAdaptor::volume() const { return m_session->volume(); }

void MprisPlayerAdaptor::setVolume(double level) { m_session->commands().setVolume(std::clamp(level, 0.0, 1.0)); }

QString MprisPlayerAdaptor::loopStatus() const { return mprisLoopStatus(m_session->loop()); }

void MprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    // Text that names no loop mode is ignored and the present mode stays.
    if (const std::optional<MediaSessionLoop> loop = mediaSessionLoop(status))
        m_session->commands().setLoop(*loop);
}

bool MprisPlayerAdaptor::shuffle() const { return m_session->shuffle(); }

void MprisPlayerAdaptor::setShuffle(bool on) { m_session->commands().setShuffle(on); }

void MprisPlayerAdaptor::Next() { m_session->commands().skipToNext(); }

void MprisPlayerAdaptor::Previous() { m_session->commands().skipToPrevious(); }

void MprisPlayerAdaptor::Pause() { m_session->commands().pause(); }

void MprisPlayerAdaptor::PlayPause() { m_session->commands().playPause(); }

void MprisPlayerAdaptor::Stop() { m_session->commands().stop(); }

void MprisPlayerAdaptor::Play() { m_session->commands().play(); }

// The offset is in microseconds and may be negative, which asks for a move backwards.
void MprisPlayerAdaptor::Seek(qlonglong Offset) { m_session->commands().seekBy(std::chrono::microseconds(Offset)); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // Goes through the session, which holds the item needed to check the track and the range.
    m_session->setPosition(TrackId, Position);
}

}

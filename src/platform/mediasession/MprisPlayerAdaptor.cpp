#include "MprisPlayerAdaptor.h"

#include "MprisMediaSession.h"

namespace zel {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisMediaSession *session)
    : QDBusAbstractAdaptor(session), m_session(session)
{
    connect(session, &MprisMediaSession::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_session->playbackStatus(); }

QVariantMap MprisPlayerAdaptor::metadata() const { return m_session->metadata(); }

qlonglong MprisPlayerAdaptor::position() const { return m_session->commands().position().count(); }

double MprisPlayerAdaptor::rate() const { return m_session->rate(); }

void MprisPlayerAdaptor::Next() { m_session->commands().skipToNext(); }

void MprisPlayerAdaptor::Previous() { m_session->commands().skipToPrevious(); }

void MprisPlayerAdaptor::Pause() { m_session->commands().pause(); }

void MprisPlayerAdaptor::PlayPause() { m_session->commands().playPause(); }

void MprisPlayerAdaptor::Stop() { m_session->commands().stop(); }

void MprisPlayerAdaptor::Play() { m_session->commands().play(); }

void MprisPlayerAdaptor::Seek(qlonglong Offset) { m_session->commands().seekBy(std::chrono::microseconds(Offset)); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    m_session->setPosition(TrackId, Position);
}

}

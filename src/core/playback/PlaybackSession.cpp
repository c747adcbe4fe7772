/*
 * Tracks the state of one playback session, the viewer it belongs to and a term number that grows
 * with each end. Both ways of ending run through end and differ only in the state they leave.
 */
#include "PlaybackSession.h"

namespace zel {

void PlaybackSession::opening()
{
    if (m_state != PlaybackSessionState::active)
        m_state = PlaybackSessionState::opening;
}

void PlaybackSession::started(const QString &viewer)
{
    // A further item in an open session keeps its viewer.
    if (!m_open.value())
        m_viewer = viewer;
    m_state = PlaybackSessionState::active;
    m_engaged = true;
    m_open.setValue(true);
}

void PlaybackSession::adopted(const QString &viewer)
{
    if (m_open.value())
        m_viewer = viewer;
}

void PlaybackSession::heldOffline() { m_state = PlaybackSessionState::heldOffline; }

void PlaybackSession::released()
{
    if (m_state == PlaybackSessionState::heldOffline)
        m_state = PlaybackSessionState::opening;
}

void PlaybackSession::closed() { end(PlaybackSessionState::closed); }

void PlaybackSession::viewerLeft() { end(PlaybackSessionState::nothingLoaded); }

void PlaybackSession::end(PlaybackSessionState next)
{
    m_state = next;
    m_engaged = false;
    m_viewer.clear();
    ++m_term;
    // Set last, so the other fields are already reset when the flag changes.
    m_open.setValue(false);
}

}

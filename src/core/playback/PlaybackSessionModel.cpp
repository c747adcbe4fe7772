/*
 * Compares each snapshot of the player with the values recorded at the last push and decides what
 * the OS media session needs. The item is compared first, then the play state and the position.
 */
#include "PlaybackSessionModel.h"

#include "base/Clock.h"

#include <cmath>

namespace zel {

PlaybackSessionDecision PlaybackSessionModel::sync(const PlaybackSessionSnapshot &snapshot)
{
    if (m_lastItemId != snapshot.itemId || m_lastDuration != snapshot.duration
        || m_lastArtworkUrl != snapshot.artworkUrl) {
        m_lastItemId = snapshot.itemId;
        m_lastDuration = snapshot.duration;
        m_lastArtworkUrl = snapshot.artworkUrl;
        recordState(snapshot);
        return {true, true, false};
    }
    // Must precede recordState, which overwrites the position and time it measures from.
    const bool jumped = seekDetected(snapshot);
    const bool stateChanged = m_lastPlaying != snapshot.isPlaying || m_lastBuffering != snapshot.isBuffering
                              || m_lastSpeed != snapshot.speed || jumped;
    if (stateChanged)
        recordState(snapshot);
    return {false, stateChanged, jumped};
}

bool PlaybackSessionModel::seekDetected(const PlaybackSessionSnapshot &snapshot) const
{
    using namespace std::chrono;
    // Recorded at 10 s and playing at speed 1.5, the position expected 4 s later is 16 s: 18 s is
    // still no jump, 18.5 s is. While paused it stays at 10 s.
    microseconds expected = m_lastPosition;
    if (m_lastPlaying.value_or(false)) {
        const qint64 elapsedMs = m_lastRecordedAt.msecsTo(appClock().now());
        expected += duration_cast<microseconds>(duration<double, std::milli>(elapsedMs * m_lastSpeed.value_or(1.0)));
    }
    return std::abs((snapshot.position - expected).count()) > microseconds(seekThreshold).count();
}

void PlaybackSessionModel::recordState(const PlaybackSessionSnapshot &snapshot)
{
    m_lastPlaying = snapshot.isPlaying;
    m_lastBuffering = snapshot.isBuffering;
    m_lastSpeed = snapshot.speed;
    m_lastPosition = snapshot.position;
    m_lastRecordedAt = appClock().now();
}

}

/*
 * Installs the episode lookup and the playback engine, and in a separate step obtains the process
 * player and restores the active profile's queue into it.
 */
#include "PlaybackStartup.h"

#include "core/data/ActiveProfile.h"
#include "core/history/EpisodeLookup.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/SeriesNavigation.h"

#include <QDebug>

namespace zel {

void preparePlayback()
{
    setEpisodeLookup(&seriesEpisodeLookup());
    useRealPlaybackEngine();
}

void startPlayback(KeyValueStore &preferences)
{
    // Obtaining the player and restoring the queue share one try block, so a standard exception
    // from either is logged and start-up goes on.
    try {
        PlaybackController &playback = demoPlayback();
        playback.restoreQueue(QueueStore(preferences), activeProfileId().value());
    } catch (const std::exception &error) {
        qCritical("the player could not start: %s", error.what());
    }
}

}

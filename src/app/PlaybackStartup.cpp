#include "PlaybackStartup.h"

#include "core/data/ActiveProfile.h"
#include "core/history/EpisodeLookup.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/SeriesNavigation.h"

#include <QCoreApplication>
#include <QDebug>

namespace zel {

void startPlayback(KeyValueStore &preferences)
{
    setEpisodeLookup(&seriesEpisodeLookup());
    useRealPlaybackEngine();
    try {
        PlaybackController &playback = demoPlayback();
        playback.restoreQueue(QueueStore(preferences), activeProfileId().value());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &playback,
                         &PlaybackController::flushForAppDetach);
    } catch (const std::exception &error) {
        qCritical("the player could not start: %s", error.what());
    }
}

}

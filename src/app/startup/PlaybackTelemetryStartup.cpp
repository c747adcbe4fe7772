/*
 * Hooks analytics and the crash reporter onto playback by callbacks: two go through process-wide
 * start loggers, the third listens to the player itself and so needs it at the time of the call.
 */
#include "PlaybackTelemetryStartup.h"

#include "core/analytics/AnalyticsService.h"
#include "core/crash/CrashReporter.h"
#include "core/models/MediaKind.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/PlaybackPhase.h"
#include "core/playback/PlaybackStartSample.h"

#include <chrono>

namespace zel {

void logPlaybackStartsToAnalytics()
{
    wirePlaybackStartedLogger([](const PlaybackStartSample &sample) {
        AnalyticsService *analytics = appAnalytics();
        // Looked up at each start, so a start without analytics is dropped, not kept for later.
        if (!analytics)
            return;
        // The cast cuts towards zero: 1234.9 ms is logged as 1234.
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(sample.elapsed);
        analytics->logPlaybackStarted(sample.cold, sample.item.id(), mediaKindName(sample.item.kind()),
                                      latency.count());
    });
}

void keepMediaKindCrashKey()
{
    wirePlaybackStartLogger([](const MediaItem &item) {
        crashReporter().setCustomKey(QStringLiteral("media_kind"), mediaKindName(item.kind()));
    });
}

void keepPlaybackPhaseCrashKey()
{
    PlaybackController &playback = demoPlayback();
    // The player is sender and context, so the connection ends with it and the captured reference
    // cannot dangle. The key is first written at the next change, not here.
    QObject::connect(&playback, &PlaybackController::changed, &playback, [&playback] {
        crashReporter().setCustomKey(QStringLiteral("playback_phase"), playbackPhaseName(playback.phase()));
    });
}

}

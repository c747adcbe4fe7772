#pragma once

#include "core/downloads/QuickDownload.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zel {

class DownloadStore;
class MediaItem;
class PlaybackManifestSource;

// How a detail download ended.
enum class DetailDownloadResult {
    enqueued,          // the store took the download
    openedExternally,  // its address went to the browser
    abandoned,         // the method sheet was dismissed or the page went away
    failed,            // no address, or the store refused it
};

// How many tracks of an album's "Download all" reached the store.
enum class BatchDownloadOutcome { allEnqueued, someFailed, allFailed };
BatchDownloadOutcome batchDownloadOutcome(int handed, int total);

// The download of one title from its page: the method (the setting, or the sheet when
// asked or forced), the quality (the picker when the manifest offers two or more video
// renditions), then the store or the browser. A manifest refused for the stream limit or
// the age restriction counts as no manifest; any other failure of the manifest source
// propagates.
QCoro::Task<DetailDownloadResult> pickQualityAndEnqueueDownload(QPointer<QWidget> context, DownloadStore &store,
                                                                MediaItem item, bool forceMethodChoice,
                                                                PlaybackManifestSource *manifests,
                                                                EpisodeFields episode = {});

// What a detail download asks of the rest of the application. `canDownload` is the
// download gate: it shows its own notice when it refuses. The others decide which
// tracks of an album are eligible.
struct DetailDownloadPorts {
    std::function<QCoro::Task<bool>(QWidget *context, const MediaItem &item)> canDownload;
    std::function<bool()> isSignedIn;
    std::function<bool(const MediaItem &item)> premiumAllowed;
};
// Unset members fall back to the download gate's rule (a session, and the premium check
// for premium titles), without its notices; start-up installs the gate itself.
void setDetailDownloadPorts(DetailDownloadPorts ports);

// The download button of a detail page: the gate, then pickQualityAndEnqueueDownload
// over the process store and manifest source. "Downloading <title>" and the bulb come
// only once the store took it; a failure (including a thrown one) shows the failure
// toast; a dismissed sheet shows nothing.
QCoro::Task<DetailDownloadResult> downloadFromDetail(QPointer<QWidget> context, MediaItem item,
                                                     EpisodeFields episode = {}, bool forceMethodChoice = false);

// "Download all" of an album page: the eligible tracks (signed in; premium ones only
// with the premium check) go to the store as one batch keyed by the album id. Shows the
// skipped-premium or downloading count at once and a failure toast when some or all of
// them could not start. Answers how many were handed to the store.
QCoro::Task<int> downloadAllTracks(QPointer<QWidget> context, QString albumId, QList<MediaItem> tracks);

}

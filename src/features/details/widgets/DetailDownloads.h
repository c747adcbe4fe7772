#pragma once

#include "core/downloads/QuickDownload.h"
#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

class DownloadStore;

// How a single title's download ended.
enum class DetailDownloadOutcome { enqueued, dismissed, failed };

// Starts one title's download from a detail page: the method and quality choice, then
// resolve and enqueue. Start-up installs the full one (method sheet and quality picker);
// until then the title is resolved at the download quality of the settings.
using DetailDownloadStarter = std::function<QCoro::Task<DetailDownloadOutcome>(
    QWidget *context, DownloadStore &store, MediaItem item, bool forceMethodChoice, EpisodeFields episode)>;
void setDetailDownloadStarter(DetailDownloadStarter starter); // empty: the built-in one

// Whether this title may be downloaded now: a user is signed in, and a premium title
// passes the player's premium check. Refusals explain themselves with a toast.
bool detailDownloadAllowed(QWidget *context, const MediaItem &item, bool explain = true);

// One title: "Downloading <title>" and the download bulb once the store took it, an
// error toast when it could not start, nothing when the choice was dismissed.
QCoro::Task<void> downloadDetailItem(QPointer<QWidget> context, MediaItem item, bool forceMethodChoice,
                                     EpisodeFields episode = {});

// A whole album: the tracks this user may download, in one batch keyed by the album id.
// The skipped premium count (or the number started) shows at once; a later toast tells
// when some or all could not start.
QCoro::Task<void> downloadAlbumTracks(QPointer<QWidget> context, QString albumId, QList<MediaItem> tracks);

}

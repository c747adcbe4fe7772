#include "CardDownloadAction.h"

#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/downloads/QuickDownload.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/MediaItem.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "features/auth/controllers/AuthController.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/data/DetailRepository.h"
#include "features/downloads/controllers/DownloadGate.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassToast.h"

#include <QPointer>
#include <QWidget>

namespace zel {

namespace {

// A download the store already holds (finished or on its way) is not fetched again.
bool cardItemAlreadyDownloading(const MediaItem &item)
{
    const std::optional<DownloadItem> held = downloadStore().item(item.id());
    return held && held->status != DownloadItemStatus::failed && held->status != DownloadItemStatus::canceled
        && held->status != DownloadItemStatus::integrityFailed && held->status != DownloadItemStatus::premiumLocked;
}

QCoro::Task<void> runCardDownload(QPointer<QWidget> context, MediaItem item)
{
    auto downloading = quickDownload(downloadStore(), item, {}, appPlaybackManifestSource(), appSettings(),
                                     appQuickDownloadSources());
    const int handed = co_await std::move(downloading);
    if (!context)
        co_return;
    const AppLocalizations &l10n = appLocalizations();
    if (handed > 0) {
        // Only a download the store took flies the bulb and is announced.
        DownloadBulbNotification::fireFromLastOrigin(context);
        GlassToast::show(context, l10n.downloadingTitle(item.title()));
    } else {
        GlassToast::show(context, l10n.cardDownloadFailed(item.title()), {.kind = GlassToastKind::error});
    }
}

QCoro::Task<QList<MediaItem>> cardAlbumTracks(QString albumId)
{
    auto fetching = detailRepositoryOrSample().fetchAlbumBundle(albumId);
    const AlbumBundle bundle = co_await std::move(fetching);
    co_return bundle.tracklist;
}

QCoro::Task<std::optional<QuickDownloadSources::Show>> cardShowEpisodes(QString showId)
{
    auto fetching = detailRepositoryOrSample().fetchPodcastBundle(showId);
    const PodcastBundle bundle = co_await std::move(fetching);
    co_return QuickDownloadSources::Show{bundle.podcast.title(), bundle.episodes};
}

}

std::optional<DownloadAction> cardDownloadAction(QWidget *context, const MediaItem &item)
{
    if (item.kind() != MediaKind::song && item.kind() != MediaKind::album && item.kind() != MediaKind::podcast)
        return std::nullopt;
    return DownloadAction([target = QPointer<QWidget>(context), item] {
        if (!target)
            return;
        if (!canDownload(target, item))
            return;
        if (cardItemAlreadyDownloading(item))
            return;
        startReportingFailure(runCardDownload(target, item), QStringLiteral("card download"));
    });
}

QuickDownloadSources detailQuickDownloadSources()
{
    QuickDownloadSources sources;
    sources.albumTracks = cardAlbumTracks;
    sources.show = cardShowEpisodes;
    sources.isSignedIn = [] { return demoAuthController().session().has_value(); };
    sources.premiumAllowed = [](const MediaItem &) { return demoPlayback().isPremiumUnlocked(); };
    return sources;
}

}

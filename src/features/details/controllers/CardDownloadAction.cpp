/*
 * Builds the download action of a card and supplies the lookups that turn albums and shows into
 * tracks and episodes. A press runs the gate, then the check for a download already held, then
 * runCardDownload(), which goes on in the background and reports through toasts. Widgets are held
 * through QPointer throughout, because the card may disappear between the press and the end of the
 * download.
 */
#include "CardDownloadAction.h"

#include "core/downloads/DownloadAvailability.h"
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
#include "platform/glass/surfaces/GlassToast.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace zel {

namespace {

// A download the store already holds (finished or on its way) is not fetched again.
bool cardItemAlreadyDownloading(const MediaItem &item)
{
    const std::optional<DownloadItem> held = downloadStore().item(item.id());
    // An entry that failed, was cancelled, failed its integrity check or is premium locked doesn't
    // count as held, so pressing again tries it once more.
    return held && held->status != DownloadItemStatus::failed && held->status != DownloadItemStatus::canceled
        && held->status != DownloadItemStatus::integrityFailed && held->status != DownloadItemStatus::premiumLocked;
}

QCoro::Task<void> runCardDownload(QPointer<QWidget> context, MediaItem item)
{
    // The press answers at once, as the downloads list shows the title: the address
    // may take a while to resolve.
    const auto started = [context, title = item.title()] {
        // The callback runs at a time quickDownload() chooses, when the widget may already be
        // gone; then neither the bulb nor the toast is shown.
        if (!context)
            return;
        DownloadBulbNotification::fireFromLastOrigin(context);
        GlassToast::show(context, appLocalizations().downloadingTitle(title));
    };
    int handed = 0;
    try {
        auto downloading = quickDownload(downloadStore(), item, started, appPlaybackManifestSource(), appSettings(),
                                         appQuickDownloadSources());
        handed = co_await std::move(downloading);
    } catch (const std::exception &error) {
        qDebug().noquote() << "card download failed:" << error.what();
    }
    // handed stays 0 when quickDownload() throws, so an exception and a download that yielded
    // nothing end in the same error toast.
    if (context && handed <= 0)
        GlassToast::show(context, appLocalizations().cardDownloadFailed(item.title()), {.kind = GlassToastKind::error});
}

QCoro::Task<QList<MediaItem>> cardAlbumTracks(QString albumId)
{
    auto fetching = detailRepositoryOrSample().fetchAlbumBundle(albumId);
    // A failed fetch isn't caught here; the exception passes to whoever awaits the tracks.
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
    // Without downloads (sample mode) a card offers none, as title pages show theirs
    // unavailable.
    if (!downloadsAvailable())
        return std::nullopt;
    if (item.kind() != MediaKind::song && item.kind() != MediaKind::album && item.kind() != MediaKind::podcast)
        return std::nullopt;
    // The item is copied and the widget only watched, so the action can be kept and called after
    // the card and its item are gone.
    return DownloadAction([target = QPointer<QWidget>(context), item] {
        if (!target)
            return;
        // The gate comes first, so a refused press ends here even when the title is already held.
        if (!canDownload(target, item))
            return;
        if (cardItemAlreadyDownloading(item))
            return;
        // The press returns without waiting for the download to finish.
        startReportingFailure(runCardDownload(target, item), QStringLiteral("card download"));
    });
}

QuickDownloadSources detailQuickDownloadSources()
{
    QuickDownloadSources sources;
    sources.albumTracks = cardAlbumTracks;
    sources.show = cardShowEpisodes;
    // Session and premium state are asked at each call, so a sign-in after start-up counts without
    // installing the sources again. The premium check ignores the item, since the unlock applies
    // to the whole player.
    sources.isSignedIn = [] { return demoAuthController().session().has_value(); };
    sources.premiumAllowed = [](const MediaItem &) { return demoPlayback().isPremiumUnlocked(); };
    return sources;
}

}

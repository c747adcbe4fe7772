/*
 * Starts downloads for a single title or an album's tracks and tells the user how they went by
 * toast. Both paths first pass the same sign-in and premium gate, then hand their work to the
 * download store and wait for the answer. A single title goes through a replaceable starter kept
 * in a function-local static, while an album goes straight to the batch call. The page may close
 * during a wait, so its widget is held by a guarded pointer and tested again afterwards.
 */
#include "DetailDownloads.h"

#include "core/downloads/DownloadSources.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/DownloadBulbNotification.h"
#include "features/auth/AppAuthRepository.h"
#include "features/auth/AuthRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassToast.h"

#include <QWidget>

namespace zel {
namespace {

// The built-in starter offers no choice, so it ignores the widget and the forced method choice and
// ends only as enqueued or failed, not dismissed.
QCoro::Task<DetailDownloadOutcome> resolveAtSettingsQuality(QWidget *, DownloadStore &store, MediaItem item, bool,
                                                            EpisodeFields episode)
{
    const SettingsService &settings = appSettings();
    auto enqueue = resolveAndEnqueueDownload(store, item, settings.downloadQuality(), appPlaybackManifestSource(),
                                             settings, episode);
    const bool taken = co_await std::move(enqueue);
    co_return taken ? DetailDownloadOutcome::enqueued : DetailDownloadOutcome::failed;
}

DetailDownloadStarter &installedStarter()
{
    static DetailDownloadStarter starter;
    return starter;
}

// The guarded pointer turns null when the page is destroyed, so a late result is dropped silently.
void toastIfAlive(const QPointer<QWidget> &context, const QString &text, GlassToastKind kind = GlassToastKind::info)
{
    if (context)
        GlassToast::show(context, text, {.kind = kind});
}

bool signedIn() { return appAuthRepository().currentSession().has_value(); }

}

void setDetailDownloadStarter(DetailDownloadStarter starter) { installedStarter() = std::move(starter); }

// Sign-in is tested first, so a signed-out user is told to sign in even when the title is also
// premium.
bool detailDownloadAllowed(QWidget *context, const MediaItem &item, bool explain)
{
    const AppLocalizations &l10n = appLocalizations();
    if (!signedIn()) {
        if (explain)
            toastIfAlive(context, l10n.detailDownloadNeedsSignIn);
        return false;
    }
    if (item.isPremium() && !demoPlayback().isPremiumUnlocked()) {
        if (explain)
            toastIfAlive(context, l10n.detailDownloadNeedsPremium);
        return false;
    }
    return true;
}

QCoro::Task<void> downloadDetailItem(QPointer<QWidget> context, MediaItem item, bool forceMethodChoice,
                                     EpisodeFields episode)
{
    if (!context || !detailDownloadAllowed(context, item))
        co_return;
    // This copy keeps the starter and whatever it captured alive through the wait, even if another
    // one is installed meanwhile.
    const DetailDownloadStarter starter =
        installedStarter() ? installedStarter() : DetailDownloadStarter(resolveAtSettingsQuality);
    DetailDownloadOutcome outcome = DetailDownloadOutcome::failed;
    try {
        auto started = starter(context, downloadStore(), item, forceMethodChoice, episode);
        outcome = co_await std::move(started);
    } catch (const std::exception &) {
        outcome = DetailDownloadOutcome::failed;
    }
    const AppLocalizations &l10n = appLocalizations();
    switch (outcome) {
    case DetailDownloadOutcome::enqueued:
        toastIfAlive(context, l10n.detailDownloading(item.title()));
        // The page can have closed during the wait, and the bulb needs a widget to start from.
        if (context)
            DownloadBulbNotification::fireFromLastOrigin(context);
        break;
    case DetailDownloadOutcome::failed:
        toastIfAlive(context, l10n.detailDownloadFailed, GlassToastKind::error);
        break;
    case DetailDownloadOutcome::dismissed:
        break;
    }
}

QCoro::Task<void> downloadAlbumTracks(QPointer<QWidget> context, QString albumId, QList<MediaItem> tracks)
{
    if (tracks.isEmpty() || !context)
        co_return;
    QList<MediaItem> eligible;
    // The check is silent here, otherwise an album with 12 refused tracks would raise 12 toasts.
    for (const MediaItem &track : tracks)
        if (detailDownloadAllowed(context, track, false))
            eligible << track;
    if (eligible.isEmpty()) {
        // The first track's refusal tells the user why (sign-in or premium).
        detailDownloadAllowed(context, tracks.first());
        co_return;
    }
    const AppLocalizations &l10n = appLocalizations();
    // Being signed out refuses every track and has already returned above, so what is missing here
    // was refused as premium. With 12 tracks and 9 eligible the toast counts 3 skipped; with 12
    // eligible it counts 12 downloading.
    const qsizetype skipped = tracks.size() - eligible.size();
    toastIfAlive(context, skipped > 0 ? l10n.detailDownloadSkippedPremiumCount(skipped)
                                      : l10n.detailDownloadingTrackCount(eligible.size()));
    DownloadBulbNotification::fireFromLastOrigin(context);
    const SettingsService &settings = appSettings();
    const DownloadItemBuilder build = [albumId](const MediaItem &track, qint64 expectedBytes) {
        return mediaItemToDownloadItem(track, {.albumId = albumId, .expectedBytes = expectedBytes});
    };
    int handed = 0;
    try {
        auto batch = resolveAndEnqueueBatch(downloadStore(), eligible, albumId, build, settings.downloadQuality(),
                                            appPlaybackManifestSource(), settings);
        handed = co_await std::move(batch);
    } catch (const std::exception &) {
        handed = 0;
    }
    // With 9 eligible tracks, 9 handed over adds no further toast, 0 reports that all failed, and
    // 7 reports 2 failed. An exception counts as 0.
    if (handed >= eligible.size())
        co_return;
    if (handed == 0)
        toastIfAlive(context, l10n.detailDownloadsFailed, GlassToastKind::error);
    else
        toastIfAlive(context, l10n.detailDownloadBatchPartialFailed(eligible.size() - handed), GlassToastKind::error);
}

}

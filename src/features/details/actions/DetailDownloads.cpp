/*
 * Takes a press on a detail page through to a queued or browser download, for one item or a whole
 * album. A single item passes the gate, then the choice of method, then the choice of rendition,
 * and ends in the download store or the external dispatcher; an album skips the two choices and
 * goes to the batch helper with its eligible tracks. The user may leave the page during any wait,
 * so the context is a QPointer that is tested before it is used for a sheet or a toast. The ports
 * set through setDetailDownloadPorts() are shared by both paths.
 */
#include "DetailDownloads.h"

#include "core/downloads/DownloadStore.h"
#include "core/downloads/ExternalDownloadDispatcher.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/playback/service/PlaybackRefusals.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "core/widgets/sheets/QualityPicker.h"
#include "features/downloads/controllers/DownloadGate.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QDebug>

namespace zel {

namespace {

// Global to the program and read at each call. An empty function means that the download gate's
// own rule applies.
DetailDownloadPorts g_detailDownloadPorts;

// Answers without asking the user anything. Both the session port and the premium port must be set
// to replace the gate; one alone is ignored. The premium port is consulted only for a signed-in
// user and a premium item.
bool detailDownloadEligible(const MediaItem &item)
{
    // The rule is the download gate's; tests may stand in for the session and the
    // premium check.
    if (!g_detailDownloadPorts.isSignedIn || !g_detailDownloadPorts.premiumAllowed)
        return !downloadBlockReasonFor(item);
    return g_detailDownloadPorts.isSignedIn() && (!item.isPremium() || g_detailDownloadPorts.premiumAllowed(item));
}

// A canDownload port decides alone when it is set, and may take its time; otherwise the answer is
// the plain eligibility rule.
QCoro::Task<bool> passDetailDownloadGate(QWidget *context, const MediaItem &item)
{
    if (g_detailDownloadPorts.canDownload) {
        auto asking = g_detailDownloadPorts.canDownload(context, item);
        co_return co_await std::move(asking);
    }
    co_return detailDownloadEligible(item);
}

// The method to download with: the setting unless forced or "ask". This platform has no
// external download manager, so a stored "adm" asks as well.
QCoro::Task<std::optional<DownloadMethod>> chooseDetailDownloadMethod(QPointer<QWidget> context, bool force)
{
    SettingsService &settings = appSettings();
    const DownloadMethod setting = settings.downloadMethod();
    if (!force && (setting == DownloadMethod::builtIn || setting == DownloadMethod::browser))
        co_return setting;
    // The page may be gone by now, and there is nothing to show the sheet on. An empty result,
    // here or from a dismissed sheet, means that no method was chosen, which the caller reports as
    // abandoned.
    if (!context)
        co_return std::nullopt;
    const AppLocalizations &texts = appLocalizations();
    QList<MethodChoiceOption<DownloadMethod>> options{
        {DownloadMethod::builtIn, texts.settingsDownloadMethodBuiltIn, GlassGlyph::download},
        {DownloadMethod::browser, texts.settingsDownloadMethodBrowser, GlassGlyph::globe},
    };
    auto asking = MethodChoiceSheet::show<DownloadMethod>(context, texts.downloadMethodSheetTitle, options,
                                                          texts.playMethodRememberChoice);
    const auto choice = co_await std::move(asking);
    if (!choice)
        co_return std::nullopt;
    // Remembering stores the method, so the next unforced download returns above without a sheet.
    if (choice->remember)
        settings.setDownloadMethod(choice->value);
    co_return choice->value;
}

QCoro::Task<DetailDownloadResult> dispatchDetailDownloadExternally(std::optional<QString> url)
{
    // Ends as failed before anything is launched, which is also how a caller with no rendition to
    // offer gets its failure.
    if (!url || url->isEmpty())
        co_return DetailDownloadResult::failed;
    auto opening = externalDownloadDispatcher().launchBrowser(*url);
    co_await std::move(opening);
    co_return DetailDownloadResult::openedExternally;
}

// The manifest, or none when the service refuses it for the stream limit, premium or the
// age restriction; other failures propagate.
QCoro::Task<std::optional<PlaybackManifest>> detailDownloadManifest(PlaybackManifestSource &manifests, QString mediaId)
{
    // A refusal becomes an empty result, so the caller carries on with no renditions. Any other
    // exception passes through to downloadFromDetail(), which logs it and reports a failure.
    try {
        auto fetch = manifests.manifest(mediaId, false);
        PlaybackManifest manifest = co_await std::move(fetch);
        co_return manifest;
    } catch (const PlaybackStreamLimitExceeded &) {
    } catch (const PlaybackAgeRestricted &) {
    } catch (const PlaybackPremiumRequired &) {
    }
    co_return std::nullopt;
}

}

// The full count is tested first, so 0 of 0 counts as allEnqueued. With a total of 5, 0 gives
// allFailed, 3 gives someFailed and 5 gives allEnqueued.
BatchDownloadOutcome batchDownloadOutcome(int handed, int total)
{
    if (handed >= total)
        return BatchDownloadOutcome::allEnqueued;
    if (handed <= 0)
        return BatchDownloadOutcome::allFailed;
    return BatchDownloadOutcome::someFailed;
}

// Runs in two ways: without a manifest source the helpers resolve the url themselves; with one,
// the renditions are read here and the user may pick. The item and the episode fields are copies,
// but the store and the source are used after several waits and must outlive the task.
QCoro::Task<DetailDownloadResult> pickQualityAndEnqueueDownload(QPointer<QWidget> context, DownloadStore &store,
                                                                MediaItem item, bool forceMethodChoice,
                                                                PlaybackManifestSource *manifests, EpisodeFields episode)
{
    auto choosing = chooseDetailDownloadMethod(context, forceMethodChoice);
    const std::optional<DownloadMethod> method = co_await std::move(choosing);
    // A context lost while the sheet was open counts as abandoned, even if a method was chosen.
    if (!method || !context)
        co_return DetailDownloadResult::abandoned;
    const SettingsService &settings = appSettings();
    const StreamQuality wanted = settings.downloadQuality();

    if (!manifests) {
        if (*method == DownloadMethod::builtIn) {
            auto enqueueing = resolveAndEnqueueDownload(store, item, wanted, nullptr, settings, episode);
            const bool handed = co_await std::move(enqueueing);
            co_return handed ? DetailDownloadResult::enqueued : DetailDownloadResult::failed;
        }
        auto resolving = resolveDownloadSource(item, nullptr, wanted);
        const ResolvedDownloadSource source = co_await std::move(resolving);
        auto dispatching = dispatchDetailDownloadExternally(source.url);
        co_return co_await std::move(dispatching);
    }

    auto fetching = detailDownloadManifest(*manifests, item.id());
    const std::optional<PlaybackManifest> manifest = co_await std::move(fetching);
    const QList<ManifestDownloadQuality> renditions = manifest ? manifest->downloadQualities()
                                                               : QList<ManifestDownloadQuality>();
    std::optional<ManifestDownloadQuality> chosen;
    // Only a real choice is offered: one rendition or an audio item goes straight to the automatic
    // pick. Two or more renditions can only come from a manifest, so the dereference holds.
    if (renditions.size() >= 2 && !manifest->isAudio()) {
        // Tested again because the page may have closed while the manifest was fetched.
        if (!context)
            co_return DetailDownloadResult::abandoned;
        QList<DownloadQuality> choices;
        // The url doubles as the option's id, by which the picked option is matched to its
        // rendition below.
        for (const ManifestDownloadQuality &rendition : renditions)
            choices.append({qualityLabel(rendition.quality), rendition.url.toString(), rendition.sizeBytes});
        auto picking = showQualityPicker(context, choices);
        const std::optional<DownloadQuality> picked = co_await std::move(picking);
        if (picked) {
            // The first rendition stands in case no url matches. If two share a url, the earlier
            // one wins.
            chosen = renditions.first();
            for (const ManifestDownloadQuality &rendition : renditions) {
                if (rendition.url.toString() == picked->id) {
                    chosen = rendition;
                    break;
                }
            }
        } else {
            // Dismissing the picker does not cancel the download; the rendition is then chosen by
            // the quality in the settings.
            chosen = manifest->bestDownloadFor(wanted);
        }
    } else if (manifest) {
        chosen = manifest->bestDownloadFor(wanted);
        // When nothing suits the wanted quality, the first rendition is taken rather than none.
        // Without a manifest, chosen stays empty.
        if (!chosen && !renditions.isEmpty())
            chosen = renditions.first();
    }

    // The browser needs a url, so with nothing chosen this ends as failed.
    if (*method != DownloadMethod::builtIn) {
        auto dispatching = dispatchDetailDownloadExternally(chosen ? std::optional(chosen->url.toString()) : std::nullopt);
        co_return co_await std::move(dispatching);
    }
    DownloadItemExtras extras;
    extras.quality = coarseQualityBucket(chosen ? chosen->quality : QString(), downloadsAsAudio(item));
    // An unknown size is stored as 0.
    extras.expectedBytes = chosen ? chosen->sizeBytes.value_or(0) : 0;
    extras.seriesId = episode.seriesId;
    extras.seasonNumber = episode.seasonNumber;
    extras.episodeNumber = episode.episodeNumber;
    // With nothing chosen the store gets an empty url, and its answer decides between enqueued and
    // failed.
    auto enqueueing = store.enqueue(mediaItemToDownloadItem(item, extras), chosen ? chosen->url.toString() : QString(),
                                    settings.wifiOnlyDownloads(), manifest ? downloadSubtitlesOf(*manifest) : QList<SubtitleTrack>());
    const bool handed = co_await std::move(enqueueing);
    co_return handed ? DetailDownloadResult::enqueued : DetailDownloadResult::failed;
}

// Replaces the whole set at once, so a port left empty goes back to the gate's rule.
void setDetailDownloadPorts(DetailDownloadPorts ports) { g_detailDownloadPorts = std::move(ports); }

QCoro::Task<DetailDownloadResult> downloadFromDetail(QPointer<QWidget> context, MediaItem item, EpisodeFields episode,
                                                     bool forceMethodChoice)
{
    auto gating = passDetailDownloadGate(context, item);
    const bool allowed = co_await std::move(gating);
    // A refusal at the gate ends here, before any toast has announced a download.
    if (!allowed || !context)
        co_return DetailDownloadResult::abandoned;
    // The press answers at once, whatever the method choice and the quality pick decide.
    GlassToast::show(context, appLocalizations().detailDownloadingTitle(item.title()));
    DownloadBulbNotification::fireFromLastOrigin(context);
    DetailDownloadResult result = DetailDownloadResult::failed;
    // An exception leaves result at its initial failed, so it leads to the same error toast as a
    // download that was not accepted. An abandoned one shows no error.
    try {
        auto downloading = pickQualityAndEnqueueDownload(context, downloadStore(), item, forceMethodChoice,
                                                         appPlaybackManifestSource(), episode);
        result = co_await std::move(downloading);
    } catch (const std::exception &error) {
        qDebug().noquote() << "detail download failed:" << error.what();
    }
    if (context && result == DetailDownloadResult::failed)
        GlassToast::show(context, appLocalizations().detailDownloadFailed(item.title()), {.kind = GlassToastKind::error});
    co_return result;
}

// Returns how many tracks were handed over: 0 for an empty album, when no track is eligible, or
// when the batch throws.
QCoro::Task<int> downloadAllTracks(QPointer<QWidget> context, QString albumId, QList<MediaItem> tracks)
{
    if (tracks.isEmpty())
        co_return 0;
    QList<MediaItem> eligible;
    for (const MediaItem &track : std::as_const(tracks)) {
        if (detailDownloadEligible(track))
            eligible.append(track);
    }
    if (eligible.isEmpty()) {
        // The gate tells the user why (sign in, premium) for the first track.
        auto gating = passDetailDownloadGate(context, tracks.first());
        // The answer is dropped, since there is nothing to download whatever it is.
        co_await std::move(gating);
        co_return 0;
    }
    // Of 10 tracks with 7 eligible, 3 are skipped, and the toast then gives that 3 instead of the
    // number downloading.
    const qsizetype skipped = tracks.size() - eligible.size();
    // Only the messages need the context; the batch below runs even when the page has closed.
    if (context) {
        const AppLocalizations &texts = appLocalizations();
        GlassToast::show(context, skipped > 0 ? texts.detailDownloadSkippedPremiumCount(skipped)
                                              : texts.detailDownloadingTrackCount(eligible.size()));
        DownloadBulbNotification::fireFromLastOrigin(context);
    }
    // The album id is captured as a copy, so the builder does not depend on this function's
    // parameter while the batch uses it.
    const DownloadItemBuilder build = [albumId](const MediaItem &track, qint64 expectedBytes) {
        DownloadItemExtras extras;
        extras.albumId = albumId;
        extras.expectedBytes = expectedBytes;
        return mediaItemToDownloadItem(track, extras);
    };
    int handed = 0;
    try {
        auto batch = resolveAndEnqueueBatch(downloadStore(), eligible, albumId, build, appSettings().downloadQuality(),
                                            appPlaybackManifestSource(), appSettings());
        handed = co_await std::move(batch);
    } catch (const std::exception &error) {
        qDebug().noquote() << "album download failed:" << error.what();
    }
    if (!context)
        co_return handed;
    const AppLocalizations &texts = appLocalizations();
    // Measured against the eligible tracks, so those skipped beforehand do not count as failures.
    switch (batchDownloadOutcome(handed, int(eligible.size()))) {
    case BatchDownloadOutcome::allFailed:
        GlassToast::show(context, texts.detailDownloadBatchFailed, {.kind = GlassToastKind::error});
        break;
    case BatchDownloadOutcome::someFailed:
        // With 7 eligible and 5 handed over, the message reports 2.
        GlassToast::show(context, texts.detailDownloadBatchPartialFailed(eligible.size() - handed),
                         {.kind = GlassToastKind::error});
        break;
    // The toast at the start already announced the downloads, so full success adds nothing.
    case BatchDownloadOutcome::allEnqueued:
        break;
    }
    co_return handed;
}

}

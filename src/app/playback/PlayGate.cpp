/*
 * Takes a request to play from a widget through the checks that can refuse it, and then starts the
 * controller. The order is offline copy, premium, content notice, manifest, start; a refusal ends
 * in a toast, a change of page or both. A PendingPlay accompanies the request: after the waits for
 * the offline decision and the manifest the code checks that it is still current, and a refused or
 * failed request abandons it. Services the caller left out are filled in first, so the rest works
 * on one complete set.
 */
#include "PlayGate.h"

#include "app/shell/Toast.h"
#include "base/Clock.h"
#include "core/l10n/ContentLabels.h"
#include "core/navigation/HistoryService.h"
#include "core/playback/data/EmbeddedSource.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/service/PlaybackRefusals.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "l10n/AppLocalizations.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QWidget>

namespace zel {

namespace {

constexpr std::chrono::seconds kPlayGateToastDuration{4};

Router *playGateRouter(QWidget *context)
{
    // A missing widget, or one without a router, falls back to the router of the history service.
    Router *router = context ? RouterView::routerOf(context) : nullptr;
    return router ? router : appHistory().router();
}

// Fills what the caller left out with the process's own.
PlayGateServices withProcessServices(PlayGateServices services, QWidget *context)
{
    if (!services.controller)
        services.controller = &demoPlayback();
    if (!services.overlay)
        services.overlay = &demoPlayerOverlay();
    if (!services.auth)
        services.auth = &demoAuthController();
    if (!services.pendingIntent)
        services.pendingIntent = &demoPendingIntent();
    if (!services.settings)
        services.settings = &appSettings();
    // This tests whether the optional is set, not the pointer in it. A caller can pass a null
    // service on purpose to play without one, and it is not replaced.
    if (!services.service)
        services.service = appPlaybackRepository();
    // The two functions below may run after a wait in which the widget was destroyed; the guarded
    // pointer is then null and the fallback router is used.
    const QPointer<QWidget> anchor(context);
    if (!services.currentLocation)
        services.currentLocation = [anchor] {
            Router *router = playGateRouter(anchor);
            return router ? router->location() : QString();
        };
    if (!services.go)
        services.go = [anchor](const QString &location) {
            if (Router *router = playGateRouter(anchor))
                router->go(location);
        };
    return services;
}

void playGateToast(QWidget *context, const QString &text)
{
    if (context)
        appToastPresenter()(context, text, kPlayGateToastDuration);
}

bool startsFromTheBeginning(const MediaItem &item)
{
    return item.kind() == MediaKind::song || item.kind() == MediaKind::album;
}

}

QCoro::Task<void> playGated(QPointer<QWidget> context, PlayGateRequest request, PlayGateServices given)
{
    const PlayGateServices services = withProcessServices(std::move(given), context);
    // Tells a widget that has gone during the wait from one that was never given; only the first
    // stops the play.
    const bool hadContext = !context.isNull();
    // An empty list has no item to start with, and the clamp below would get an upper bound of -1,
    // under its lower bound. A pending play the caller had begun is given up here.
    if (request.items.isEmpty()) {
        if (request.pendingPlay)
            request.pendingPlay->abandon();
        co_return;
    }
    PlaybackController &controller = *services.controller;
    // With three items an index of 7 becomes 2 and an index of -1 becomes 0.
    const int startIndex = std::clamp<int>(request.startIndex, 0, int(request.items.size()) - 1);
    const MediaItem item = request.items.at(startIndex);
    const PendingPlay pending = request.pendingPlay ? *request.pendingPlay
                                                    : PendingPlay::begin(controller, *services.overlay, item, false);
    const AppLocalizations &texts = appLocalizationsFor(services.settings->languageCode());

    // A finished download plays from its file while its offline entitlement holds.
    OfflinePlaybackDecision offline = OfflineUnavailable{};
    // Trailers skip the offline decision, and further down the premium check and the content
    // notice as well.
    if (OfflineCopyPort *port = controller.ports().offlineCopy; port && !request.isTrailer) {
        auto deciding = port->offlineDecision(item);
        offline = co_await std::move(deciding);
        if (!pending.isCurrent())
            co_return;
        if (hadContext && !context) {
            pending.abandon();
            co_return;
        }
    }
    // Points into the local decision, which the coroutine keeps until it ends, so it stays valid
    // across the later waits.
    const auto *offlinePlayable = std::get_if<OfflinePlayable>(&offline);

    // A blocked download is refused whatever the controller says of premium, and a playable one
    // passes without asking it. With no offline copy, a premium item needs premium unlocked.
    const bool premiumRefused = std::holds_alternative<OfflineBlocked>(offline)
        || (!offlinePlayable && !request.isTrailer && item.isPremium() && !controller.isPremiumUnlocked());
    if (premiumRefused) {
        pending.abandon();
        if (services.auth->session()) {
            services.go(QStringLiteral("/premium"));
        } else {
            // Stored before the move to the account page, since afterwards the current location
            // would be that page.
            services.pendingIntent->route = services.currentLocation();
            // Said by the step that moves, so the notice stays with the account page.
            playGateToast(context, texts.playbackGateSignInToPlay(item.title()));
            services.go(QStringLiteral("/auth"));
        }
        co_return;
    }
    // The notice does not hold up the start.
    if (!request.isTrailer && !request.advisories.isEmpty() && services.settings->showContentWarnings())
        playGateToast(context, texts.contentWarningPrefix + localizedAdvisories(request.advisories, texts).join(texts.detailListSeparator));
    pending.preparing();

    std::optional<QString> refusal;
    bool paywall = false;
    try {
        QList<MediaItem> items = request.items;
        PlaybackPlayAllOptions options{.isTrailer = request.isTrailer, .shuffle = request.shuffle,
                                       .startAt = request.startAt, .startIndex = startIndex};
        // Four cases follow: a download brings its own manifest, an embedded source starts without
        // one, the service is asked for one, and with no service the items play as given.
        if (offlinePlayable) {
            items[startIndex] = offlinePlayable->item;
            options.offlineEntitled = true;
            options.manifestResolved = true;
            options.manifest = offlinePlayable->manifest;
        } else if (services.service.value_or(nullptr)
                   && canStartOnEmbeddedSource(item, request.isTrailer, appClock().now(), request.startAt)) {
            // Starts at once on the item's own URL; the controller takes up the
            // manifest after the start.
            options.startOnEmbedded = true;
        } else if (services.service.value_or(nullptr)) {
            auto resolving = resolveManifestSource(item, services.settings->streamingQuality(), *services.service);
            const ManifestResolution resolved = co_await std::move(resolving);
            if (!pending.isCurrent())
                co_return;
            if (resolved.variantChosen) {
                items[startIndex] = resolved.item;
                // A start position from the caller wins over the manifest's resume point. A
                // variant without a source counts as zero length for the clamp.
                if (!options.startAt && resolved.manifest) {
                    const auto resume = resolved.manifest->resumeFrom();
                    const auto length = resolved.item.source() ? resolved.item.source()->duration()
                                                               : std::chrono::microseconds::zero();
                    options.startAt = clampResumePosition(
                        resume ? std::optional(std::chrono::microseconds(*resume)) : std::nullopt, length);
                }
            }
            // Set even if no manifest came back, as the question has been answered.
            options.manifestResolved = true;
            options.manifest = resolved.manifest;
        }
        // For songs and albums this replaces both the caller's position and a resume point.
        if (startsFromTheBeginning(item))
            options.startAt = std::chrono::microseconds::zero();
        // Both values are read before the options are moved into playAll.
        const std::optional<PlaybackManifest> manifest = options.manifest;
        const bool upgradesLater = options.startOnEmbedded;
        auto playing = controller.playAll(items, pending.request(), std::move(options));
        co_await std::move(playing);
        // The start also counts when the pending play is no longer current but the controller
        // still plays this request. After an embedded start there is no manifest here to hand
        // over, so setManifest is skipped.
        if (pending.isCurrent() || controller.currentPlayRequestId() == pending.request().id) {
            if (!upgradesLater)
                controller.setManifest(manifest);
            pending.presentPlayer();
        }
        co_return;
    } catch (const PlaybackStreamLimitExceeded &) {
        refusal = texts.playbackGateStreamLimitToast;
    } catch (const PlaybackAgeRestricted &) {
        refusal = texts.profileContentBlockedToast;
    } catch (const PlaybackPremiumRequired &) {
        // The account's premium has ended: the paywall says what would play it.
        refusal = texts.playbackErrorPremiumTitle;
        paywall = true;
    } catch (...) {
        // Nothing may stay "preparing" behind a failure.
        pending.abandon();
        throw;
    }
    // Only the three handlers that set a refusal reach this point, so it has a value below. A
    // request that is no longer current ends without a toast or a change of page.
    if (!pending.isCurrent())
        co_return;
    pending.abandon();
    playGateToast(context, *refusal);
    if (paywall)
        services.go(QStringLiteral("/premium"));
}

}

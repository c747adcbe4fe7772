/*
 * Gates premium items, resolves a manifest and then loads the item. Refusals thrown by the
 * resolution are only recorded in the handlers and acted on after the wait, once the coordinator
 * is known to be alive and the item still current.
 */
#include "ManifestResolutionCoordinator.h"

#include "core/playback/service/PlaybackRefusals.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "l10n/AppLocalizations.h"

namespace zel {

ManifestResolutionCoordinator::ManifestResolutionCoordinator(RemotePlaybackService &service, Hooks hooks)
    : m_service(service), m_hooks(std::move(hooks))
{
}

ManifestResolutionCoordinator::~ManifestResolutionCoordinator() { *m_alive = false; }

void ManifestResolutionCoordinator::refuse(const QString &text, PlaybackErrorCode code) { m_hooks.refuse(text, code); }

QCoro::Task<void> ManifestResolutionCoordinator::resolveAndLoad(MediaItem item, ResolveOptions options, Loader load)
{
    // Refused here, a premium item costs no request to the service.
    if (!options.bypassPremiumGate && item.isPremium() && !m_hooks.premiumCheck()) {
        refuse(m_hooks.texts().playbackErrorPremiumTitle, PlaybackErrorCode::premiumBlock);
        co_return;
    }
    // Copied into the coroutine's frame, so that the flag can still be read after the coordinator
    // is destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    ManifestResolution resolution{options.resolved, item};
    // The refusal is taken out of the handler: a coroutine cannot await inside one.
    std::optional<QString> refusal;
    bool refusedPremium = false;
    if (!options.manifestResolved && !options.resolved) {
        try {
            auto resolving = resolveManifestSource(item, m_hooks.streamingQuality(), &m_service);
            resolution = co_await std::move(resolving);
        } catch (const PlaybackStreamLimitExceeded &) {
            refusal = m_hooks.texts().playbackGateStreamLimitToast;
        } catch (const PlaybackAgeRestricted &) {
            refusal = m_hooks.texts().profileContentBlockedToast;
        } catch (const PlaybackPremiumRequired &) {
            refusedPremium = true;
        }
        // This also fills in the kept manifest after a refusal, but the refusal checks below still
        // return before anything is stored or loaded.
        if (!resolution.manifest && options.keepOnFailure)
            resolution = ManifestResolution{options.keepOnFailure, item};
    }
    if (!*alive)
        co_return; // the controller is gone
    // Comes before the refusals, so that one meant for an item no longer current does not stop the
    // new one.
    if (m_hooks.currentItem().id() != item.id())
        co_return; // the user moved on
    if (refusedPremium) {
        refuse(m_hooks.texts().playbackErrorPremiumTitle, PlaybackErrorCode::premiumBlock);
        co_return;
    }
    if (refusal) {
        refuse(*refusal, PlaybackErrorCode::http4xx);
        co_return;
    }
    // The loader takes no arguments, so the manifest and the item have to be in place before it
    // runs.
    m_hooks.storeManifest(resolution.manifest);
    m_hooks.replaceCurrent(resolution.item);
    co_await load();
}

}

#include "PlaybackServiceStartup.h"

#include "app/playback/ProfileGatedPlayback.h"
#include "base/AppException.h"
#include "base/ProcessServices.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "StartupSlots.h"

namespace zel {

namespace {

// The service refused an item for want of premium: the account's premium has ended, and
// everything that reads it (the gates, premium downloads, the paywall) follows at once.
void recordPremiumEnded()
{
    AuthRepository &auth = appAuthRepository();
    if (!auth.currentSession() || !auth.currentSession()->hasPremium)
        return;
    auth.updateSession([](const Session &session) {
        return session.copyWith({.hasPremium = false, .onTrial = false, .clearPremiumExpiry = true});
    });
}

// The downloads' view of the playback service: a manifest, or a failure they report.
class ServiceManifestSource final : public PlaybackManifestSource {
public:
    QCoro::Task<PlaybackManifest> manifest(QString mediaId, bool bypassCache) override
    {
        RemotePlaybackService *service = appPlaybackRepository();
        if (!service)
            throw AppException(QStringLiteral("no remote playback service"));
        auto fetch = service->manifest(mediaId, bypassCache);
        const std::optional<PlaybackManifest> manifest = co_await std::move(fetch);
        if (!manifest)
            throw AppException(QStringLiteral("the service gave no playback manifest"));
        co_return *manifest;
    }
};

// The service refused a title for this profile: its maturity rules may have changed.
void recheckActiveProfileMaturity()
{
    startReportingFailure(appActiveProfileCache().revalidate(true), QStringLiteral("maturity re-check"));
}

}

PlaybackManifestSource &playbackServiceManifestSource()
{
    return ProcessServices::get([] { return std::make_unique<ServiceManifestSource>(); });
}

void plugPlaybackService(StartupSlots &hooks)
{
    // Pages play through the profile gate, then the play gate.
    setGatedPlayEntry([](QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options) {
        if (options.fetchList && !items.isEmpty()) {
            startReportingFailure(fetchThenPlayGated(context, items.first(), options.fetchList),
                                  QStringLiteral("starting playback"));
            return;
        }
        ProfileGatedPlayOptions gated;
        gated.startIndex = options.startIndex;
        gated.shuffle = options.shuffle;
        gated.startAt = options.startAt;
        gated.advisories = options.advisories;
        gated.forcePlayMethodChoice = options.forcePlayMethodChoice;
        gated.isTrailer = options.isTrailer;
        startReportingFailure(playGatedForProfile(context, items, std::move(gated)), QStringLiteral("starting playback"));
    });
    hooks.initAppPlaybackRepository = []() -> QCoro::Task<void> {
        initAppPlaybackRepository(recheckActiveProfileMaturity, recordPremiumEnded);
        QObject::connect(&appAuthRepository(), &AuthRepository::authState, &appAuthRepository(), [] {
            if (RemotePlaybackService *service = appPlaybackRepository())
                service->invalidateManifests();
        });
        externalPlayerHandoff().setPlaybackService(
            {[] { return appPlaybackRepository() != nullptr; }, recheckActiveProfileMaturity});
        co_return;
    };
}

}

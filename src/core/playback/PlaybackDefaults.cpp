/*
 * Holds the process-wide set of functions and the engine choice that playback draws on.
 * playbackDefaults() yields the installed override if there is one, else a set created on first
 * use, and each wire function moves its argument into whichever set that is. An override therefore
 * has to be installed before wiring, or the wired functions stay in the other set. The default
 * catalogue functions choose between samples and registry at each call.
 */
#include "PlaybackDefaults.h"

#include "base/ProcessServices.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "l10n/AppLocalizations.h"

namespace zel {
namespace {

// Null selects the process's own set. The pointer is not owned: whoever installs an override keeps
// it alive until it is replaced.
PlaybackDefaults *g_defaults = nullptr;

// The sample catalogue in sample mode; in a service session the items the service has
// shown, so the radio and the queue restore resolve service ids only.
QHash<QString, MediaItem> sessionCatalogById()
{
    if (runsOnSampleCatalogue())
        return sampleFallbackById();
    // A copy of the registry at this moment; items registered later appear only in the next call's
    // result.
    QHash<QString, MediaItem> items;
    for (const auto &[id, item] : mediaItemRegistry().byId())
        items.insert(id, item);
    return items;
}

QList<MediaItem> sessionCatalogItems()
{
    if (runsOnSampleCatalogue())
        return sampleFallbackItems();
    QList<MediaItem> items;
    for (const auto &entry : mediaItemRegistry().byId())
        items.append(entry.second);
    return items;
}

}

// Everything but the two loggers gets a callable default. Calling an empty std::function throws,
// so the loggers must be tested before use.
PlaybackDefaults::PlaybackDefaults()
    : premiumCheck([] { return false; }), maturityCheck([](const MediaItem &) { return false; }),
      profileVerdict([](MediaItem) -> QCoro::Task<ProfileGateVerdict> { co_return ProfileGateVerdict::allowed; }),
      catalogById(sessionCatalogById), catalogItems(sessionCatalogItems),
      localizations([]() -> const AppLocalizations & { return appLocalizationsEn(); })
{
}

std::unique_ptr<PlaybackEngine> PlaybackDefaults::defaultEngine() const
{
    // Decided at each creation: an engine made before useRealEngine() stays a simulated one.
    if (m_useRealEngine)
        return std::make_unique<MpvEngine>(engineOptions);
    return std::make_unique<SimulatedEngine>();
}

PlaybackDefaults &playbackDefaults()
{
    if (g_defaults)
        return *g_defaults;
    return ProcessServices::get([] { return std::make_unique<PlaybackDefaults>(); });
}

void setPlaybackDefaults(PlaybackDefaults *defaults) { g_defaults = defaults; }

void useRealPlaybackEngine() { playbackDefaults().useRealEngine(); }

void wireCatalogResolver(PlaybackDefaults::CatalogItems items, PlaybackDefaults::CatalogById byId)
{
    // List and lookup are replaced together so that both describe the same catalogue.
    playbackDefaults().catalogItems = std::move(items);
    playbackDefaults().catalogById = std::move(byId);
}

void wirePremiumCheck(PlaybackDefaults::PremiumCheck check) { playbackDefaults().premiumCheck = std::move(check); }

void wireMaturityCheck(PlaybackDefaults::MaturityCheck check) { playbackDefaults().maturityCheck = std::move(check); }

void wireProfileVerdict(PlaybackDefaults::ProfileVerdict verdict)
{
    playbackDefaults().profileVerdict = std::move(verdict);
}

void wirePlaybackStartLogger(PlaybackDefaults::PlayStartLogger logger)
{
    playbackDefaults().playStartLogger = std::move(logger);
}

void wirePlaybackStartedLogger(PlaybackDefaults::StartedLogger logger)
{
    playbackDefaults().startedLogger = std::move(logger);
}

void wirePlaybackLocalizations(PlaybackDefaults::Localizations localizations)
{
    playbackDefaults().localizations = std::move(localizations);
}

}

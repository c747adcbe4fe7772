#pragma once

#include "core/models/MediaItem.h"
#include "core/models/ProfileGateVerdict.h"
#include "PlaybackStartSample.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <utility>

namespace zel {

struct AppLocalizations;
class PlaybackEngine;

// What the playback layer needs from account, profile, analytics, crash reporting and
// the catalogue, as replaceable functions with harmless defaults, so that it depends on
// none of them. Start-up replaces them through the wire functions below before the
// playback controller is first used, and chooses the real engine.
//
// With the defaults no premium item plays, nothing is blocked by maturity (every verdict
// allows), the catalogue is the built-in sample catalogue in sample mode and the item
// registry in a service session (catalogueMode), the texts are English and the engine is
// the simulated one.
class PlaybackDefaults {
public:
    using PremiumCheck = std::function<bool()>;
    // True: the item is blocked for the active profile.
    using MaturityCheck = std::function<bool(const MediaItem &)>;
    // The active profile's verdict, asked before an episode follows another on its own
    // or from the player's episode buttons.
    using ProfileVerdict = std::function<QCoro::Task<ProfileGateVerdict>(MediaItem)>;
    using PlayStartLogger = std::function<void(const MediaItem &)>;
    using StartedLogger = std::function<void(const PlaybackStartSample &)>;
    using CatalogById = std::function<QHash<QString, MediaItem>()>;
    using CatalogItems = std::function<QList<MediaItem>()>;
    using Localizations = std::function<const AppLocalizations &()>;
    using EngineOption = std::pair<QByteArray, QByteArray>;

    PlaybackDefaults();

    // A new MpvEngine once the real engine was chosen, else a new SimulatedEngine.
    // Throws PlaybackEngineException when libmpv cannot be started.
    std::unique_ptr<PlaybackEngine> defaultEngine() const;
    bool usesRealEngine() const { return m_useRealEngine; }
    void useRealEngine() { m_useRealEngine = true; }

    PremiumCheck premiumCheck;
    MaturityCheck maturityCheck;
    ProfileVerdict profileVerdict;
    // Empty until wired: nothing is logged.
    PlayStartLogger playStartLogger;
    StartedLogger startedLogger;
    CatalogById catalogById;
    CatalogItems catalogItems;
    Localizations localizations;
    // libmpv options the real engine takes besides its own; test programs that run the
    // whole application choose the audio output here. Empty in the program.
    QList<EngineOption> engineOptions;

private:
    bool m_useRealEngine = false;
};

// The process defaults, created on first use. Tests install their own with
// setPlaybackDefaults and pass nullptr to restore the default.
PlaybackDefaults &playbackDefaults();
void setPlaybackDefaults(PlaybackDefaults *defaults);

// The start-up hooks; each replaces one entry of playbackDefaults(). Wire them before
// the controller exists: it captures the checks and the catalogue when it is created.
void useRealPlaybackEngine();
void wireCatalogResolver(PlaybackDefaults::CatalogItems items, PlaybackDefaults::CatalogById byId);
void wirePremiumCheck(PlaybackDefaults::PremiumCheck check);
void wireMaturityCheck(PlaybackDefaults::MaturityCheck check);
void wireProfileVerdict(PlaybackDefaults::ProfileVerdict verdict);
void wirePlaybackStartLogger(PlaybackDefaults::PlayStartLogger logger);
void wirePlaybackStartedLogger(PlaybackDefaults::StartedLogger logger);
void wirePlaybackLocalizations(PlaybackDefaults::Localizations localizations);

}

#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/data/PlaybackManifest.h"
#include "PlaybackError.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

struct AppLocalizations;
class RemotePlaybackService;

// Resolves the current item's manifest before it loads, for every load of the
// controller in remote mode (starts, queue steps, restores, retries), and turns the
// service's stream-limit and age refusals into the held playback error. Network
// failures are no refusals: the item then plays its own source.
class ManifestResolutionCoordinator {
public:
    using Duration = std::chrono::microseconds;

    // What it needs of the controller.
    struct Hooks {
        std::function<MediaItem()> currentItem;
        std::function<void(const MediaItem &)> replaceCurrent;
        // Stores the manifest of the current item without side effects.
        std::function<void(std::optional<PlaybackManifest>)> storeManifest;
        // Stops playback and holds the refusal's text and code.
        std::function<void(const QString &text, PlaybackErrorCode code)> refuse;
        std::function<bool()> premiumCheck;
        std::function<const AppLocalizations &()> texts;
        std::function<StreamQuality()> streamingQuality;
    };

    struct ResolveOptions {
        bool bypassPremiumGate = false;
        // With manifestResolved, `resolved` is used as it is, also when it is none.
        bool manifestResolved = false;
        std::optional<PlaybackManifest> resolved;
        // Kept, with the item as given, when a fresh resolution brings no manifest (a
        // retry of the stream playing keeps what it had).
        std::optional<PlaybackManifest> keepOnFailure;
    };

    using Loader = std::function<QCoro::Task<void>()>;

    ManifestResolutionCoordinator(RemotePlaybackService &service, Hooks hooks);
    ~ManifestResolutionCoordinator();

    RemotePlaybackService &service() const { return m_service; }

    // Resolves the item, makes the result the current item (unless the user moved on
    // meanwhile) and runs load. Refusals hold their error and load nothing.
    QCoro::Task<void> resolveAndLoad(MediaItem item, ResolveOptions options, Loader load);

private:
    void refuse(const QString &text, PlaybackErrorCode code);

    RemotePlaybackService &m_service;
    Hooks m_hooks;
    // Cleared when the coordinator goes: a resolution answered after that touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

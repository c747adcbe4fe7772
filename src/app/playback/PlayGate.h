#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/PendingPlay.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

class AuthController;
class PlaybackController;
class PlayerOverlayController;
class RemotePlaybackService;
class SettingsService;
struct PendingIntent;

// A play that a page asks for.
struct PlayGateRequest {
    QList<MediaItem> items;
    int startIndex = 0; // clamped to the list
    std::optional<std::chrono::microseconds> startAt;
    bool shuffle = false;
    QStringList advisories; // of the start item
    bool isTrailer = false;
    std::optional<PendingPlay> pendingPlay;
};

// What the gate works with; each absent one is the process's.
struct PlayGateServices {
    PlaybackController *controller = nullptr;
    PlayerOverlayController *overlay = nullptr;
    AuthController *auth = nullptr;
    PendingIntent *pendingIntent = nullptr;
    SettingsService *settings = nullptr;
    std::optional<RemotePlaybackService *> service;
    // The router around the context: where the user is, and going elsewhere.
    std::function<QString()> currentLocation;
    std::function<void(const QString &)> go;
};

// The gate every play of a page passes after the profile gate: a downloaded copy plays
// from its file; a premium title without a subscription sends a member to "/premium"
// and a guest to "/auth" (remembering where the tap happened); content warnings show;
// the manifest is resolved and the controller plays its variant from the manifest's
// resume position. The service's stream-limit and age refusals end the request with a
// toast. A request that a newer one replaced ends without any effect. Any other failure
// ends the request, then reaches the caller.
QCoro::Task<void> playGated(QPointer<QWidget> context, PlayGateRequest request, PlayGateServices services = {});

}

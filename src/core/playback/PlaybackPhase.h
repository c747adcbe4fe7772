#pragma once

#include "core/models/MediaItem.h"
#include "PlaybackError.h"

#include <QString>
#include <optional>
#include <variant>

namespace zel {

// A play request the controller accepted: its request number and the item asked for.
struct PlayRequest {
    int id = 0;
    MediaItem item;

    // "PlayRequest#<id>(<item id>)".
    QString toString() const;
    friend bool operator==(const PlayRequest &, const PlayRequest &) = default;
};

// What the player interface shows, folded from the controller's state into one value.
// Never stored: it is derived anew from its inputs on every read, and two phases are
// the same phase when they are of the same alternative (samePhase).
// Nothing loaded, no session.
struct PlaybackIdle {};
// A play request was accepted and is being gated.
struct PlaybackRequested {
    PlayRequest request;
};
// The gate passed; the manifest is being resolved and the item loaded.
struct PlaybackPreparing {
    PlayRequest request;
};
struct PlaybackPlaying {};
// A session is open and the controller does not play.
struct PlaybackPaused {};
// An error message is held.
struct PlaybackFailed {
    MediaItem item;                        // the current item
    std::optional<PlaybackErrorCode> code; // none for a held notice
    int count = 0;                         // errors held since the controller was created
};

using PlaybackPhase =
    std::variant<PlaybackIdle, PlaybackRequested, PlaybackPreparing, PlaybackPlaying, PlaybackPaused, PlaybackFailed>;

// The phase shown while a play request is being gated and prepared.
using PendingPlayPhase = std::variant<PlaybackRequested, PlaybackPreparing>;

// Why the controller paused on its own; the order is part of the format.
enum class PlaybackPauseReason { overlayCollapsed, pageHidden };

inline bool samePhase(const PlaybackPhase &a, const PlaybackPhase &b) { return a.index() == b.index(); }

// The phase as crash reports name it: "idle", "requested", "preparing", "playing",
// "paused" or "failed".
QString playbackPhaseName(const PlaybackPhase &phase);

// The requested item while Requested or Preparing, otherwise nothing.
std::optional<MediaItem> pendingItem(const PlaybackPhase &phase);

// The error the controller holds for the interface to show.
struct HeldPlaybackError {
    std::optional<PlaybackErrorCode> code;
    int count = 0;
};

// The four inputs the phase is derived from.
struct PlaybackPhaseInputs {
    std::optional<PendingPlayPhase> pending;
    bool isPlaying = false;
    std::optional<HeldPlaybackError> heldError;
    bool sessionOpen = false;
};

// In order of precedence: the pending request's phase; Playing; Failed (with the
// current item) while an error is held; Paused while the session is open; Idle.
PlaybackPhase playbackPhaseOf(const PlaybackPhaseInputs &inputs, const MediaItem &currentItem);

}

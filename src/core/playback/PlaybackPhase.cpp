/*
 * Folds the controller's state into the one phase the interface shows, and reads that phase back
 * as a name or as the item being prepared. Nothing is kept between calls, so the result depends on
 * the arguments alone.
 */
#include "PlaybackPhase.h"

namespace zel {

QString PlayRequest::toString() const { return QStringLiteral("PlayRequest#%1(%2)").arg(id).arg(item.id()); }

std::optional<MediaItem> pendingItem(const PlaybackPhase &phase)
{
    if (const auto *requested = std::get_if<PlaybackRequested>(&phase))
        return requested->request.item;
    if (const auto *preparing = std::get_if<PlaybackPreparing>(&phase))
        return preparing->request.item;
    return std::nullopt;
}

QString playbackPhaseName(const PlaybackPhase &phase)
{
    // There is no catch-all overload, so a new phase without a name here fails to compile.
    struct Name {
        QString operator()(const PlaybackIdle &) const { return QStringLiteral("idle"); }
        QString operator()(const PlaybackRequested &) const { return QStringLiteral("requested"); }
        QString operator()(const PlaybackPreparing &) const { return QStringLiteral("preparing"); }
        QString operator()(const PlaybackPlaying &) const { return QStringLiteral("playing"); }
        QString operator()(const PlaybackPaused &) const { return QStringLiteral("paused"); }
        QString operator()(const PlaybackFailed &) const { return QStringLiteral("failed"); }
    };
    return std::visit(Name{}, phase);
}

PlaybackPhase playbackPhaseOf(const PlaybackPhaseInputs &inputs, const MediaItem &currentItem)
{
    // Widens the two-way variant to the full one; the spelled-out return type gives both cases the
    // same type, as std::visit requires.
    if (inputs.pending)
        return std::visit([](const auto &pending) -> PlaybackPhase { return pending; }, *inputs.pending);
    if (inputs.isPlaying)
        return PlaybackPlaying{};
    // Tested before the open session: with an error of count 3 held and the session open, the
    // answer is Failed with count 3, not Paused.
    if (inputs.heldError)
        return PlaybackFailed{currentItem, inputs.heldError->code, inputs.heldError->count};
    if (inputs.sessionOpen)
        return PlaybackPaused{};
    return PlaybackIdle{};
}

}

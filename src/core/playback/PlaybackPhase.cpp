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

PlaybackPhase playbackPhaseOf(const PlaybackPhaseInputs &inputs, const MediaItem &currentItem)
{
    if (inputs.pending)
        return std::visit([](const auto &pending) -> PlaybackPhase { return pending; }, *inputs.pending);
    if (inputs.isPlaying)
        return PlaybackPlaying{};
    if (inputs.heldError)
        return PlaybackFailed{currentItem, inputs.heldError->code, inputs.heldError->count};
    if (inputs.sessionOpen)
        return PlaybackPaused{};
    return PlaybackIdle{};
}

}

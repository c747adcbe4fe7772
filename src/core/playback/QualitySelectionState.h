#pragma once

#include "core/playback/data/PlaybackManifest.h"

#include <QString>
#include <optional>

namespace zel {

class MediaItem;

// What the player's quality menu shows as chosen, one per player overlay. ensure() is
// called on every rebuild of the menu; it recomputes the choice only when the item or
// the manifest changed, so the user's earlier selection stays otherwise.
class QualitySelectionState {
public:
    void ensure(const MediaItem &item, const std::optional<PlaybackManifest> &manifest, StreamQuality quality);
    void select(const PlaybackVariant &variant) { m_selected = variant; }

    const std::optional<QString> &itemId() const { return m_itemId; }
    const std::optional<PlaybackManifest> &manifest() const { return m_manifest; }
    const std::optional<PlaybackVariant> &selected() const { return m_selected; }

private:
    std::optional<QString> m_itemId;
    std::optional<PlaybackManifest> m_manifest;
    std::optional<PlaybackVariant> m_selected;
};

}

#include "QualitySelectionState.h"

#include "core/models/MediaItem.h"

namespace zel {

void QualitySelectionState::ensure(const MediaItem &item, const std::optional<PlaybackManifest> &manifest,
                                   StreamQuality quality)
{
    // Manifests are values here: an equal manifest is the one the choice was made on.
    if (m_itemId == item.id() && m_manifest == manifest)
        return;
    m_itemId = item.id();
    m_manifest = manifest;
    m_selected = manifest ? manifest->bestFor(quality) : std::nullopt;
}

}

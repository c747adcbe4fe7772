#pragma once

#include "core/playback/data/PlaybackManifest.h"

#include <functional>
#include <optional>

class QWidget;

namespace zel {

// The quality menu: the manifest's distinct variants in order, labelled by quality, the
// current one checked; choosing one closes the menu and then calls onSelect.
void showQualityMenu(QWidget *context, std::function<void(const PlaybackVariant &)> onSelect,
                     const PlaybackManifest &manifest, const std::optional<PlaybackVariant> &current);

// The subtitle menu: Off first, then the manifest's tracks labelled by the language code
// the server sends; the selected track (or Off) checked.
void showSubtitleMenu(QWidget *context, std::function<void(const std::optional<ManifestSubtitle> &)> onSelect,
                      const PlaybackManifest &manifest, const std::optional<ManifestSubtitle> &selected);

}

#pragma once

#include "core/models/MediaItem.h"

#include <QString>
#include <optional>

namespace zel {

// What the watch history needs of the series navigation: which series holds an
// episode, and the episode as a playable item.
class EpisodeLookup {
public:
    virtual ~EpisodeLookup() = default;
    virtual std::optional<QString> seriesIdOf(const QString &episodeId) const = 0;
    virtual std::optional<MediaItem> episodeItem(const QString &episodeId) const = 0;
};

// The process lookup. Until playback installs the series navigation with
// setEpisodeLookup, no episode is known; nullptr restores that default.
const EpisodeLookup &episodeLookup();
void setEpisodeLookup(const EpisodeLookup *lookup);

}

#pragma once

#include "core/models/MediaItem.h"
#include "core/models/SeriesDetail.h"

#include <QList>
#include <QStringList>
#include <chrono>
#include <optional>

namespace zel {

class EpisodeLookup;
class PlaybackController;

// Where an episode stands in its series: list positions, not season or episode numbers.
struct EpisodeLocation {
    SeriesDetail series;
    qsizetype seasonIndex = 0;
    qsizetype episodeIndex = 0;

    const Season &season() const { return series.seasons().at(seasonIndex); }
    const Episode &episode() const { return season().episodes().at(episodeIndex); }
};

// Keeps a series fetched from the server, in the order series were first registered; a
// newer copy of a series replaces the older one in place.
void registerLiveSeries(const SeriesDetail &series);
// Tests start from no live series.
void clearLiveSeries();

// The sample series first, then the live ones; the first match wins.
std::optional<EpisodeLocation> locateEpisode(const QString &episodeId);
// Across seasons, skipping seasons without episodes.
std::optional<EpisodeLocation> nextEpisodeLocation(const EpisodeLocation &location);
std::optional<EpisodeLocation> previousEpisodeLocation(const EpisodeLocation &location);
QStringList seriesEpisodeIdsInOrder(const SeriesDetail &series);
// The sample catalogue's item of the series, else the item registry's.
std::optional<MediaItem> seriesCatalogItem(const SeriesDetail &series);
// The playable item of an episode: kind series, the episode's id and source, titled
// after its series. Without a known series item the premium flag stays absent, which
// counts as premium.
MediaItem episodeMediaItem(const EpisodeLocation &location);

using EpisodeDuration = std::chrono::microseconds;
bool isInRecapWindow(const Episode &episode, EpisodeDuration position);
bool isInIntroWindow(const Episode &episode, EpisodeDuration position);
// The last 20 % of the duration, at most 180 s.
bool inEpisodeEndWindow(EpisodeDuration duration, EpisodeDuration position);

// Seek the controller past the episode's recap, its intro, or both; nothing without
// the mark or a duration.
void skipRecapSeek(PlaybackController &controller, const EpisodeLocation &location);
void skipIntroSeek(PlaybackController &controller, const EpisodeLocation &location);
void skipPastIntroAndRecapSeek(PlaybackController &controller, const EpisodeLocation &location);

// The series navigation as the watch history asks for it.
const EpisodeLookup &seriesEpisodeLookup();

}

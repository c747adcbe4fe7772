/*
 * Finds episodes in the known series, steps to their neighbours, builds media items for them and
 * compares positions with the recap, intro and end marks. locateEpisode searches the sample series
 * and then the list filled by registerLiveSeries; the location it answers is what the stepping,
 * item and seek functions work from. The live list is shared by the process and grows until
 * clearLiveSeries empties it.
 */
#include "SeriesNavigation.h"

#include "base/ProcessServices.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"
#include "core/data/DemoCatalog.h"
#include "core/history/EpisodeLookup.h"
#include "core/l10n/NumberFormatting.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "l10n/AppLocalizations.h"

namespace zel {
namespace {

QList<SeriesDetail> &liveSeriesList()
{
    return ProcessServices::get([] { return std::make_unique<QList<SeriesDetail>>(); });
}

// The indexes in the answer are list positions counted from 0, not the season and episode numbers
// shown to the user.
std::optional<EpisodeLocation> locateIn(const SeriesDetail &series, const QString &episodeId)
{
    const auto &seasons = series.seasons();
    for (qsizetype s = 0; s < seasons.size(); ++s) {
        const auto &episodes = seasons.at(s).episodes();
        for (qsizetype e = 0; e < episodes.size(); ++e) {
            if (episodes.at(e).id() == episodeId)
                return EpisodeLocation{series, s, e};
        }
    }
    return std::nullopt;
}

void seekToEpisodeMark(PlaybackController &controller, std::optional<EpisodeDuration> mark)
{
    // Seeking takes a fraction of the duration: a mark at 90 s in an episode of 1800 s seeks to
    // 0.05. Without a known duration there is nothing to divide by, so the call does nothing.
    const EpisodeDuration duration = controller.duration();
    if (!mark || duration <= EpisodeDuration::zero())
        return;
    controller.seek(double(mark->count()) / double(duration.count()));
}

// Holds no state and asks locateEpisode each time, so one shared instance also sees series
// registered later.
class SeriesEpisodes final : public EpisodeLookup {
public:
    std::optional<QString> seriesIdOf(const QString &episodeId) const override
    {
        const auto location = locateEpisode(episodeId);
        return location ? std::optional(location->series.seriesId()) : std::nullopt;
    }
    std::optional<MediaItem> episodeItem(const QString &episodeId) const override
    {
        const auto location = locateEpisode(episodeId);
        return location ? std::optional(episodeMediaItem(*location)) : std::nullopt;
    }
};

}

void registerLiveSeries(const SeriesDetail &series)
{
    auto &all = liveSeriesList();
    for (SeriesDetail &known : all) {
        if (known.seriesId() == series.seriesId()) {
            // Replaced in place, so each series id has one entry and keeps its position in the
            // search order.
            known = series;
            return;
        }
    }
    all.append(series);
}

void clearLiveSeries() { liveSeriesList().clear(); }

std::optional<EpisodeLocation> locateEpisode(const QString &episodeId)
{
    // The sample series in a fixed order (by id), so the first match does not depend
    // on hashing.
    static const QHash<QString, SeriesDetail> noSamples;
    // Outside the sample catalogue the empty map stands in, and only the live series are searched.
    const auto &samples = runsOnSampleCatalogue() ? demoSeriesDetails() : noSamples;
    QStringList ids = samples.keys();
    ids.sort();
    for (const QString &id : ids) {
        // The iterator needs no check for the end because the ids are the keys of this same map.
        if (auto found = locateIn(*samples.constFind(id), episodeId))
            return found;
    }
    // Searched last, so a sample series wins when both hold the same episode id.
    for (const SeriesDetail &series : liveSeriesList()) {
        if (auto found = locateIn(series, episodeId))
            return found;
    }
    return std::nullopt;
}

std::optional<EpisodeLocation> nextEpisodeLocation(const EpisodeLocation &location)
{
    if (location.episodeIndex + 1 < location.season().episodes().size())
        return EpisodeLocation{location.series, location.seasonIndex, location.episodeIndex + 1};
    // Seasons without episodes are skipped. With seasons of 3, 0 and 5 episodes, the step from
    // season index 0, episode index 2 leads to season index 2, episode index 0.
    const auto &seasons = location.series.seasons();
    for (qsizetype s = location.seasonIndex + 1; s < seasons.size(); ++s) {
        if (!seasons.at(s).episodes().isEmpty())
            return EpisodeLocation{location.series, s, 0};
    }
    return std::nullopt;
}

std::optional<EpisodeLocation> previousEpisodeLocation(const EpisodeLocation &location)
{
    if (location.episodeIndex > 0)
        return EpisodeLocation{location.series, location.seasonIndex, location.episodeIndex - 1};
    const auto &seasons = location.series.seasons();
    // qsizetype is signed, so the countdown can reach -1 and end the loop. With seasons of 3, 0
    // and 5 episodes, the step back from the first episode of the last season leads to episode
    // index 2 of the first.
    for (qsizetype s = location.seasonIndex - 1; s >= 0; --s) {
        const qsizetype count = seasons.at(s).episodes().size();
        if (count > 0)
            return EpisodeLocation{location.series, s, count - 1};
    }
    return std::nullopt;
}

QStringList seriesEpisodeIdsInOrder(const SeriesDetail &series)
{
    QStringList ids;
    for (const Season &season : series.seasons()) {
        for (const Episode &episode : season.episodes())
            ids.append(episode.id());
    }
    return ids;
}

std::optional<MediaItem> seriesCatalogItem(const SeriesDetail &series)
{
    // The sample items come before the registry, so a sample entry with the series id decides even
    // when the registry holds one too.
    for (const MediaItem &item : sampleFallbackItems()) {
        if (item.id() == series.seriesId())
            return item;
    }
    return mediaItemRegistry().lookup(series.seriesId());
}

// Builds the item from the episode and, when it is found, the catalogue entry of its series.
// Without that entry the title stays the bare episode title and the art seed comes from a hash of
// the episode id.
MediaItem episodeMediaItem(const EpisodeLocation &location)
{
    const Episode &episode = location.episode();
    const std::optional<MediaItem> seriesItem = seriesCatalogItem(location.series);
    const AppLocalizations &texts = playbackDefaults().localizations();
    MediaItem::Fields fields;
    fields.id = episode.id();
    fields.kind = MediaKind::series;
    fields.title = episode.title();
    if (seriesItem) {
        // Both messages start with the series title; only the numbers after it take the
        // language's digits.
        const QString &series = seriesItem->title();
        const QString full = texts.playerEpisodeQueueTitle(series, episode.seasonNumber(), episode.episodeNumber());
        fields.title = series + localizeDigits(full.mid(series.size()), texts);
    }
    fields.subtitle = episode.title();
    fields.artSeed = seriesItem ? seriesItem->artSeed() : qint64(qHash(episode.id()));
    fields.source = episode.source();
    // The episode takes its advisories, explicit mark and premium flag from the series; without a
    // catalogue entry these fields keep their defaults.
    if (seriesItem) {
        fields.advisories = seriesItem->advisories();
        fields.isExplicit = seriesItem->isExplicit();
        fields.premiumFlag = seriesItem->premiumFlag();
    }
    return MediaItem(std::move(fields));
}

bool isInRecapWindow(const Episode &episode, EpisodeDuration position)
{
    // There is no recap start to compare with, so every position before the recap's end counts. An
    // episode without a recap end is never inside.
    return episode.recapEnd() && position < *episode.recapEnd();
}

bool isInIntroWindow(const Episode &episode, EpisodeDuration position)
{
    // The start belongs to the window and the end does not: for an intro from 30 s to 90 s, 30 s
    // is inside and 90 s is outside, so a seek to the end leaves the window.
    return episode.introStart() && episode.introEnd() && *episode.introStart() <= position
           && position < *episode.introEnd();
}

bool inEpisodeEndWindow(EpisodeDuration duration, EpisodeDuration position)
{
    if (duration <= EpisodeDuration::zero())
        return false;
    // The window is a fifth of the duration, at most 180 s: 1200 s gives 180 s rather than 240 s,
    // and 300 s gives 60 s, so it opens at 240 s. A duration so short that the fifth rounds down
    // to zero has no window. A position past the duration counts as inside.
    const EpisodeDuration window = std::min<EpisodeDuration>(duration / 5, std::chrono::seconds(180));
    return window > EpisodeDuration::zero() && duration - position <= window;
}

void skipRecapSeek(PlaybackController &controller, const EpisodeLocation &location)
{
    seekToEpisodeMark(controller, location.episode().recapEnd());
}

void skipIntroSeek(PlaybackController &controller, const EpisodeLocation &location)
{
    seekToEpisodeMark(controller, location.episode().introEnd());
}

void skipPastIntroAndRecapSeek(PlaybackController &controller, const EpisodeLocation &location)
{
    const auto &intro = location.episode().introEnd();
    const auto &recap = location.episode().recapEnd();
    // With both marks the later one wins, so neither part is left to play: an intro ending at 90 s
    // and a recap ending at 120 s seek to 120 s. With one mark that one is used, and with none no
    // seek happens.
    seekToEpisodeMark(controller, intro && recap ? std::max(*intro, *recap) : intro ? intro : recap);
}

const EpisodeLookup &seriesEpisodeLookup()
{
    return ProcessServices::get([] { return std::make_unique<SeriesEpisodes>(); });
}

}

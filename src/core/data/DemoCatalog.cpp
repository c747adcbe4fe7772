/*
 * Builds the sample catalogue from constant tables and hands it out by reference through cached
 * accessors. The home feed, the filler and the podcasts with artists come first; allCatalogItems
 * merges them, and the id map, album details, artist profiles and series pages are derived from
 * that merged list. The builders call one another's accessors, so this order must stay free of
 * cycles: a home feed that asked for allCatalogItems would recurse without end. Lists with
 * translated text are cached per language, while the album and artist data, which have none, are
 * cached once.
 */
#include "DemoCatalog.h"

#include "core/l10n/BidiText.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/l10n/DurationFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"
#include "SampleMedia.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <chrono>

namespace zel {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// One copy per language, each built on first use and kept for the process.
template<typename Build>
const auto &sampleInAppLanguage(Build build)
{
    // These slots belong to one instantiation. A lambda's type is unique, so two callers never
    // share a pair even when they build the same type.
    static std::array<std::optional<decltype(build())>, 2> copies;
    auto &copy = copies[appLocalizations().isPersian() ? 1 : 0];
    // A filled slot is not rebuilt or replaced, so references handed out earlier stay valid after
    // a language switch but keep the old language's text. Callers must ask again to get the new
    // one.
    if (!copy)
        copy.emplace(build());
    return *copy;
}

// Ids are read as Latin-1 and names as UTF-8, so only the names may hold characters outside
// Latin-1.
struct ArtistRow {
    const char *id = nullptr;
    const char *name = nullptr;
    qint64 artSeed = 0;
};

// The row order matters: filler songs take rows 0 to 4 by index, so ar6 gets no songs and its
// profile has an empty song list.
constexpr std::array<ArtistRow, 6> kArtists{{
    {"ar1", "Darya Kamali", 61},
    {"ar2", "The Alborz Collective", 63},
    {"ar3", "Mina Rahbar", 67},
    {"ar4", "Kian Sadeghi", 71},
    {"ar5", "Shirin & The Tides", 73},
    {"ar6", "Omid Farzan", 79},
}};

struct AlbumRow {
    const char *id = nullptr;
    const char *artistId = nullptr;
    const char *title = nullptr;
    qint64 artSeed = 0;
};

// Row n belongs to the artist in row n of kArtists. Filler songs index both tables with one number
// and rely on this, so rows have to be moved or inserted in both together.
constexpr std::array<AlbumRow, 6> kAlbums{{
    {"al1", "ar1", "Midnight in Tehran", 81},
    {"al2", "ar2", "Mountain Echoes", 83},
    {"al3", "ar3", "Lantern Songs", 87},
    {"al4", "ar4", "Saffron", 89},
    {"al5", "ar5", "Northern Shore", 91},
    {"al6", "ar6", "Unreleased Sessions", 93},
}};

// An unknown id gives an empty string, which buildAlbumItems turns into its "Unknown artist" line.
QString artistName(const QString &artistId)
{
    for (const ArtistRow &artist : kArtists) {
        if (artistId == QLatin1String(artist.id))
            return QString::fromUtf8(artist.name);
    }
    return {};
}

// An unknown id gives an empty string here too, and song() stores it as the album name as it
// stands.
QString albumTitle(const QString &albumId)
{
    for (const AlbumRow &album : kAlbums) {
        if (albumId == QLatin1String(album.id))
            return QString::fromUtf8(album.title);
    }
    return {};
}

// songs() fills these fields by position, so a field added in the middle would shift the values of
// the rows there.
struct SongRow {
    const char *id = nullptr;
    const char *title = nullptr;
    const char *artistId = nullptr;
    const char *albumId = nullptr;
    double rating = 0.0;
    int year = 0;
    qint64 artSeed = 0;
};

// Resolves the artist and album names from their ids, so a row cannot state a name that differs
// from the tables. The artist's name doubles as the subtitle, which also lets exploreItems find a
// song by its artist.
MediaItem song(const SongRow &row)
{
    const QString artistId = QString::fromLatin1(row.artistId);
    const QString albumId = QString::fromLatin1(row.albumId);
    return MediaItem({
        .id = QString::fromLatin1(row.id),
        .title = QString::fromUtf8(row.title),
        .subtitle = artistName(artistId),
        .kind = MediaKind::song,
        .artSeed = row.artSeed,
        .source = sampleAudioSource(QString::fromLatin1(row.id)),
        .genre = QStringLiteral("Pop"),
        .year = row.year,
        .rating = row.rating,
        .artistId = artistId,
        .albumId = albumId,
        .artistName = artistName(artistId),
        .albumName = albumTitle(albumId),
    });
}

// A null subtitle asks video() for a made line. A row that sets subtitle must set persianSubtitle
// as well, because in Persian samplePhrase reads only that one and a null would give an empty
// line.
struct VideoRow {
    const char *id = nullptr;
    MediaKind kind{};
    const char *title = nullptr;
    const char *subtitle = nullptr;
    const char *persianSubtitle = nullptr;
    const char *genre = nullptr;
    int year = 0;
    double rating = 0.0;
    const char *description = nullptr;
    QStringList advisories;
    qint64 artSeed = 0;
};

// How many seasons each sample series has; a series not listed has one. The card line
// and the series page both read this, so they cannot disagree.
struct SeasonCountRow {
    const char *id = nullptr;
    int seasons = 0;
};

// Filler series are not listed and so have one season. For sr1 the number must equal the seasons
// buildNeonTide writes out, since the card line reads this table.
constexpr std::array<SeasonCountRow, 7> kSeasonCounts{{
    {"sr1", 2}, {"sr2", 3}, {"sr3", 1}, {"sr4", 2}, {"f1", 1}, {"f2", 1}, {"h1", 2},
}};

int seasonCountOf(const QString &seriesId)
{
    for (const SeasonCountRow &row : kSeasonCounts) {
        if (seriesId == QLatin1String(row.id))
            return row.seasons;
    }
    return 1;
}

// A film's card line gives its length, read from the film itself so the card, the
// page and the player agree.
QString filmSubtitle(const MediaSource &source)
{
    return samplePhrase("Film · ", "فیلم، ") + formatVideoDuration(source.duration(), appLocalizations());
}

// A series' card line gives its number of seasons in the words its page uses.
QString seriesSubtitle(const QString &seriesId)
{
    return samplePhrase("Series · ", "سریال، ") + appLocalizations().detailSeasonCount(seasonCountOf(seriesId));
}

// A row without a subtitle has a line made from its length (a film) or its seasons
// (a series).
MediaItem video(const VideoRow &row)
{
    const QString id = QString::fromLatin1(row.id);
    const MediaSource source = sampleVideoSource(id);
    // Whatever is not a series gets the film line, so only movies and series belong in a row. The
    // line is made even when the row brings its own, and is then dropped.
    const QString madeSubtitle = row.kind == MediaKind::series ? seriesSubtitle(id) : filmSubtitle(source);
    return MediaItem({
        .id = id,
        .title = QString::fromUtf8(row.title),
        .subtitle = row.subtitle ? samplePhrase(row.subtitle, row.persianSubtitle) : madeSubtitle,
        .kind = row.kind,
        .artSeed = row.artSeed,
        .source = source,
        .genre = QString::fromUtf8(row.genre),
        .year = row.year,
        .rating = row.rating,
        .description = QString::fromUtf8(row.description),
        .advisories = row.advisories,
    });
}

const QStringList kNoAdvisories;

// ---- Songs sg1–sg5 ----

const QList<MediaItem> &songs()
{
    // Neither these rows nor song() use samplePhrase, so one list serves both languages.
    static const QList<MediaItem> items{
        song({"sg1", "Saffron Skies", "ar4", "al4", 4.6, 2023, 11}),
        song({"sg2", "Tehran Nights", "ar1", "al1", 4.8, 2022, 13}),
        song({"sg3", "Caspian Breeze", "ar5", "al5", 4.2, 2024, 17}),
        song({"sg4", "Golden Hour", "ar2", "al2", 4.4, 2021, 19}),
        song({"sg5", "Paper Lanterns", "ar3", "al3", 4.1, 2023, 23}),
    };
    return items;
}

// ---- Movies mv1–mv5 and series sr1–sr4 ----

const QList<MediaItem> &movies()
{
    // The made subtitles hold a translated word and a length formatted for the app language, so
    // this list needs a copy per language.
    return sampleInAppLanguage([] {
        return QList<MediaItem>{
            video({"mv1", MediaKind::movie, "The Last Caravan", nullptr, nullptr, "Action", 2021, 4.3,
                   "A caravan guard crosses the salt desert with a cargo nobody will name.",
                   {QStringLiteral("Violence"), QStringLiteral("Language")}, 31}),
            video({"mv2", MediaKind::movie, "Silent Harbor", nullptr, nullptr, "Thriller", 2019, 4.0,
                   "A lighthouse keeper finds a ship that left port forty years ago.", {QStringLiteral("Violence")}, 37}),
            video({"mv3", MediaKind::movie, "A Garden in Shiraz", nullptr, nullptr, "Drama", 2018, 4.7,
                   "Three sisters return home to save their late mother's orchard.", kNoAdvisories, 41}),
            video({"mv4", MediaKind::movie, "Orbit of Glass", nullptr, nullptr, "Sci-fi", 2023, 3.9,
                   "The last crew of a failing station must choose who flies home.", kNoAdvisories, 43}),
            video({"mv5", MediaKind::movie, "Letters from Yazd", nullptr, nullptr, "Drama", 2016, 4.9,
                   "A postman delivers letters written decades too late.", kNoAdvisories, 47}),
        };
    });
}

const QList<MediaItem> &series()
{
    // The season count in the subtitle is worded by the app language, hence a copy per language
    // here as well.
    return sampleInAppLanguage([] {
        return QList<MediaItem>{
            video({"sr1", MediaKind::series, "Neon Tide", nullptr, nullptr, "Thriller", 2022, 4.5,
                   "A harbour city floods every night, and someone is using the tide to hide the truth.",
                   {QStringLiteral("Language"), QStringLiteral("Flashing lights")}, 51}),
            video({"sr2", MediaKind::series, "The Bazaar", nullptr, nullptr, "Drama", 2020, 4.4,
                   "Rival families share one covered market and a century of grudges.", kNoAdvisories, 53}),
            video({"sr3", MediaKind::series, "Cold Meridian", nullptr, nullptr, "Mystery", 2021, 4.1,
                   "A weather station at the edge of the map stops sending reports.", kNoAdvisories, 57}),
            video({"sr4", MediaKind::series, "Starlight Station", nullptr, nullptr, "Sci-fi", 2024, 4.0,
                   "A night-shift crew keeps a space port running between two wars.", kNoAdvisories, 59}),
        };
    });
}

// The id must be in the list; the assertion checks this in debug builds only. The result refers
// into the list, so the list has to outlive it, which holds for the cached lists passed in here.
const MediaItem &byId(const QList<MediaItem> &items, QLatin1StringView id)
{
    const auto it = std::find_if(items.cbegin(), items.cend(), [&](const MediaItem &item) { return item.id() == id; });
    Q_ASSERT(it != items.cend());
    return *it;
}

// The result follows the order of the ids, not that of the list, so picking mv5, mv3, mv2 from
// movies() gives a ranking with mv5 first.
QList<MediaItem> pick(const QList<MediaItem> &items, std::initializer_list<const char *> ids)
{
    QList<MediaItem> picked;
    for (const char *id : ids)
        picked.append(byId(items, QLatin1StringView(id)));
    return picked;
}

// ---- Home feed ----

HomeFeed buildHomeFeed()
{
    // f1, f2 and t1 are made here and not in series() or movies(). They stand in none of the
    // sections, so they reach the merged catalogue through the two lists at the end of the feed.
    const MediaItem f1 = video({"f1", MediaKind::series, "Shadows of Kerman", "New series · Season 1", "سریال جدید، فصل ۱", "Thriller",
                                2025, 4.6, "A detective returns to the desert town that made her leave.",
                                kNoAdvisories, 101});
    const MediaItem f2 = video({"f2", MediaKind::series, "The Glass Garden", "Only on ZELVANTA", "فقط در ZELVANTA", "Drama", 2025, 4.5,
                                "A family of glassmakers guards a recipe older than the city.", kNoAdvisories, 103});
    const MediaItem t1 = video({"t1", MediaKind::movie, "Desert Runner", nullptr, nullptr, "Action", 2024, 4.2,
                                "A courier races a sandstorm to deliver a promise.", kNoAdvisories, 107});
    // The slide repeats the item's title, line, art seed and id beside the item itself, so a
    // change to the item has to be made before the slide is built.
    auto slide = [](const char *eyebrow, const char *persianEyebrow, const MediaItem &item) {
        return SliderItem(samplePhrase(eyebrow, persianEyebrow), item.title(), item.subtitle(), item.artSeed(), item.id(), item);
    };

    // h1, h2 and h3 appear only in the history, which buildAllCatalogItems does not read. They are
    // therefore absent from exploreItems and from the id map.
    const MediaItem h1 = video({"h1", MediaKind::series, "House of Mirrors", "S2 E4 · 23 min left", "فصل ۲ قسمت ۴، ۲۳ دقیقه باقی‌مانده", "Mystery", 2021,
                                4.3, "Every room of the old house shows a different year.", kNoAdvisories, 109});
    // Has an artist but no album id. Being outside the merged catalogue, it is not counted among
    // the songs of ar3 either.
    const MediaItem h2(MediaItem::Fields{
        .id = QStringLiteral("h2"),
        .title = QStringLiteral("Velvet Road"),
        .subtitle = samplePhrase("Album · 4 tracks left", "آلبوم، ۴ آهنگ باقی‌مانده"),
        .kind = MediaKind::song,
        .artSeed = 113,
        .source = sampleAudioSource(QStringLiteral("h2")),
        .genre = QStringLiteral("Indie"),
        .year = 2022,
        .artistId = QStringLiteral("ar3"),
        .artistName = artistName(QStringLiteral("ar3")),
    });
    const MediaItem h3 = video({"h3", MediaKind::movie, "The Long Winter", "Film · 12 min left", "فیلم، ۱۲ دقیقه باقی‌مانده", "Drama", 2020, 4.4,
                                "A village waits out a winter that will not end.", kNoAdvisories, 127});

    auto section = [](const char *id, const char *title, QList<MediaItem> items) {
        return MediaSection(QString::fromLatin1(id), QString::fromUtf8(title), std::move(items));
    };
    // The six albums in table order: mid(0, 5) takes al1 to al5 and at(3) is al4, so reordering
    // kAlbums changes both sections.
    QList<MediaItem> albums = demoAlbumItems();
    // Sections may share items: mv5 stands in three of them, and buildAllCatalogItems drops the
    // repeats. The order of the sections also sets the order in which exploreItems returns their
    // items.
    return HomeFeed(
        {slide("NEW SERIES", "سریال جدید", f1), slide("ONLY HERE", "فقط اینجا", f2),
         slide("IN THE SPOTLIGHT", "در کانون توجه", t1)},
        {
            section("latest_tracks", "Latest Tracks", songs()),
            section("latest_albums", "Latest Albums", albums.mid(0, 5)),
            section("iranian_series", "Iranian TV Series", pick(series(), {"sr1", "sr2"})),
            section("iranian_movies", "Iranian Movies", pick(movies(), {"mv3", "mv5"})),
            section("foreign_series", "Foreign TV Series", pick(series(), {"sr3", "sr4"})),
            section("foreign_movies", "Foreign Movies", pick(movies(), {"mv1", "mv2", "mv4"})),
            section("weekly_most_viewed", "Most Viewed This Week",
                    {byId(movies(), QLatin1StringView("mv1")), byId(series(), QLatin1StringView("sr1")),
                     byId(movies(), QLatin1StringView("mv5"))}),
            section("imdb_top250", "IMDb Top 250", pick(movies(), {"mv5", "mv3", "mv2"})),
            section("trending_movies_series", "Trending Movies & TV Series",
                    {byId(series(), QLatin1StringView("sr2")), byId(movies(), QLatin1StringView("mv4")),
                     byId(series(), QLatin1StringView("sr3"))}),
            section("trending_music", "Trending Music",
                    {byId(songs(), QLatin1StringView("sg3")), albums.at(3), byId(songs(), QLatin1StringView("sg5"))}),
        },
        {HistoryEntry(h1, 0.62), HistoryEntry(h2, 0.18), HistoryEntry(h3, 0.91)},
        {f1, f2},
        {t1});
}

// ---- Catalogue-only items: podcasts and artists ----

QList<MediaItem> buildCatalogOnlyItems()
{
    struct PodcastRow {
        const char *id = nullptr;
        const char *title = nullptr;
        const char *subtitle = nullptr;
        const char *persianSubtitle = nullptr;
        const char *genre = nullptr;
        qint64 artSeed = 0;
    };
    // Each id here needs a row in kPodcastEpisodes; without one the podcast falls back to a single
    // "Latest episode" entry.
    constexpr std::array<PodcastRow, 4> podcasts{{
        {"pc1", "Story Hour", "Weekly stories", "داستان‌های هفتگی", "Fiction", 131},
        {"pc2", "Science Café", "Weekly science", "علم هفتگی", "Science", 137},
        {"pc3", "Behind the Music", "Weekly interviews", "گفت‌وگوهای هفتگی", "Music", 139},
        {"pc4", "Midnight Files", "Weekly true crime", "جنایی واقعی هفتگی", "True crime", 149},
    }};
    QList<MediaItem> items;
    for (const PodcastRow &podcast : podcasts) {
        items.append(MediaItem({
            .id = QString::fromLatin1(podcast.id),
            .title = QString::fromUtf8(podcast.title),
            .subtitle = samplePhrase(podcast.subtitle, podcast.persianSubtitle),
            .kind = MediaKind::podcast,
            .artSeed = podcast.artSeed,
            .source = sampleAudioSource(QString::fromLatin1(podcast.id)),
            .genre = QString::fromUtf8(podcast.genre),
        }));
    }
    // Artists get no source, so unlike the podcasts above there is nothing on the item itself to
    // play. Their ids are the ones songs and albums refer to, which is how buildArtistProfiles
    // joins them.
    for (const ArtistRow &artist : kArtists) {
        items.append(MediaItem({
            .id = QString::fromLatin1(artist.id),
            .title = QString::fromUtf8(artist.name),
            .subtitle = samplePhrase("Artist", "هنرمند"),
            .kind = MediaKind::artist,
            .artSeed = artist.artSeed,
        }));
    }
    return items;
}

// ---- Podcast episodes ----

// The episodes of the named podcasts, newest first. The newest is the podcast's own
// sample (a podcast plays its newest episode); the older ones have samples of their own.
struct PodcastEpisodesRow {
    const char *podcastId = nullptr;
    std::array<const char *, 3> titles{};
};
constexpr std::array<PodcastEpisodesRow, 4> kPodcastEpisodes{{
    {"pc1", {"The Night Ferry", "The Lighthouse Keeper", "A Letter Never Sent"}},
    {"pc2", {"Why the Sky Is Blue", "Clocks in Our Cells", "The Quiet Volcano"}},
    {"pc3", {"Recording in a Cave", "The Lost Demo Tapes", "First Tour Stories"}},
    {"pc4", {"The Harbour Alibi", "Footprints in Salt", "The Last Train Out"}},
}};

// Numbers count from one with the newest first, so index 0 of pc1 gives pc1-ep1 with art seed 131
// + 0 + 1 = 132. The podcast's title becomes the subtitle, and the episode flag keeps
// buildPodcastEpisodes from making episodes of an episode.
MediaItem podcastEpisode(const MediaItem &podcast, int index, const QString &title, const MediaSource &source)
{
    return MediaItem({
        .id = QStringLiteral("%1-ep%2").arg(podcast.id()).arg(index + 1),
        .title = title,
        .subtitle = podcast.title(),
        .kind = MediaKind::podcast,
        .artSeed = podcast.artSeed() + index + 1,
        .source = source,
        .genre = podcast.genre(),
        .isPodcastEpisode = true,
    });
}

QList<MediaItem> buildPodcastEpisodes(const MediaItem &podcast)
{
    // Lets a caller pass an item of another kind, as demoCatalogById does: songs, films, albums
    // and episodes give an empty list. The source is checked because both paths below dereference
    // it.
    if (podcast.kind() != MediaKind::podcast || podcast.isPodcastEpisode() || !podcast.source())
        return {};
    const auto named = std::find_if(kPodcastEpisodes.cbegin(), kPodcastEpisodes.cend(),
                                    [&](const PodcastEpisodesRow &row) { return podcast.id() == QLatin1String(row.podcastId); });
    // Filler podcasts end here: x37 gets one episode, x37-ep1, which plays the podcast's own
    // source.
    if (named == kPodcastEpisodes.cend())
        return {podcastEpisode(podcast, 0, samplePhrase("Latest episode", "تازه‌ترین قسمت"), *podcast.source())};
    QList<MediaItem> episodes;
    for (int i = 0; i < int(named->titles.size()); ++i) {
        // Must be the same id that podcastEpisode builds, since the samples of the older episodes
        // are chosen by it. For pc2, i = 1 gives pc2-ep2 in both places.
        const QString id = QStringLiteral("%1-ep%2").arg(podcast.id()).arg(i + 1);
        episodes << podcastEpisode(podcast, i, QString::fromUtf8(named->titles.at(i)),
                                   i == 0 ? *podcast.source() : sampleAudioSource(id));
    }
    return episodes;
}

// ---- Filler ----

constexpr std::array<const char *, 12> kAdjectives{"Silver",  "Crimson", "Hidden",  "Electric", "Quiet", "Golden",
                                                   "Broken",  "Velvet",  "Distant", "Midnight", "Wild",  "Frozen"};
// Both word lists hold twelve entries, and buildFillerItems writes that number out as its modulus,
// so a change in length has to be made there too.
constexpr std::array<const char *, 12> kNouns{"River",  "Echo",   "Garden", "Signal", "Mirror",  "Harbor",
                                              "Lantern", "Horizon", "Storm", "Letter", "Compass", "Orchard"};

// The list must not be empty for a kind that buildFillerItems uses, because the item number is
// taken modulo its size. Albums give an empty list and are not among those kinds.
QStringList fillerGenres(MediaKind kind)
{
    switch (kind) {
    case MediaKind::song:
        return {QStringLiteral("Synthwave"), QStringLiteral("Indie"), QStringLiteral("Electronic"), QStringLiteral("Pop"),
                QStringLiteral("Rock")};
    case MediaKind::movie:
        return {QStringLiteral("Action"), QStringLiteral("Drama"), QStringLiteral("Horror"),
                QStringLiteral("Documentary"), QStringLiteral("Sci-fi")};
    case MediaKind::series:
        return {QStringLiteral("Thriller"), QStringLiteral("Drama"), QStringLiteral("Sci-fi"), QStringLiteral("Mystery")};
    case MediaKind::podcast:
        return {QStringLiteral("True crime"), QStringLiteral("Science"), QStringLiteral("Music"), QStringLiteral("Fiction")};
    case MediaKind::artist:
        return {QStringLiteral("Indie"), QStringLiteral("Electronic"), QStringLiteral("Pop"), QStringLiteral("Rock"),
                QStringLiteral("Synthwave")};
    case MediaKind::album: break;
    }
    return {};
}

QList<MediaItem> buildFillerItems()
{
    constexpr int perKind = 12;
    // The order of the kinds decides the ids: x1 to x12 are songs, x13 to x24 movies, x25 to x36
    // series, x37 to x48 podcasts and x49 to x60 artists. A kind inserted before the end would
    // move the later ids, and with them the samples and episode ids derived from them.
    const std::array kinds{MediaKind::song, MediaKind::movie, MediaKind::series, MediaKind::podcast, MediaKind::artist};
    const AppLocalizations &l10n = appLocalizations();
    QList<MediaItem> items;
    // Runs on across the kinds and is not reset for each, which keeps the ids unique.
    int running = 0;
    for (int k = 0; k < int(kinds.size()); ++k) {
        const MediaKind kind = kinds[k];
        const QStringList genres = fillerGenres(kind);
        for (int i = 0; i < perKind; ++i) {
            ++running;
            // Plain arithmetic, so the values are the same in each run. For x13, with k = 1 and i
            // = 0, adjective 3 and noun 1 give "Electric Echo"; the genre is Action, the year 2000
            // + 5 = 2005, the rating 3.0 + 3 / 10 = 3.3 and the art seed 200 + 7 * 13 = 291. Years
            // stay within 2000 to 2024 and ratings within 3.0 to 4.9. With these steps no two of
            // the 60 titles are the same.
            MediaItem::Fields fields{
                .id = QStringLiteral("x%1").arg(running),
                .title = QStringLiteral("%1 %2").arg(QLatin1String(kAdjectives[(i + 3 * k) % 12]),
                                                     QLatin1String(kNouns[(5 * i + k) % 12])),
                .kind = kind,
                .artSeed = 200 + 7 * running,
                .genre = genres.at(i % genres.size()),
                .year = 2000 + (3 * i + 5 * k) % 25,
                .rating = 3.0 + ((7 * i + 3 * k) % 20) / 10.0,
            };
            switch (kind) {
            case MediaKind::song: {
                // Modulo 5 leaves out the sixth artist and album. One index for both tables pairs
                // the song with an album by its own artist: i = 5 gives ar1 and al1.
                const ArtistRow &artist = kArtists[i % 5];
                const AlbumRow &album = kAlbums[i % 5];
                fields.subtitle = QString::fromUtf8(artist.name);
                fields.artistId = QString::fromLatin1(artist.id);
                fields.albumId = QString::fromLatin1(album.id);
                fields.artistName = fields.subtitle;
                fields.albumName = QString::fromUtf8(album.title);
                fields.source = sampleAudioSource(fields.id);
                break;
            }
            case MediaKind::podcast:
                // The genre was set for every item above, so reading through the optional is valid
                // here and for the films and series below.
                fields.subtitle = localizedGenre(*fields.genre, l10n) + samplePhrase(" · Weekly", "، هفتگی");
                fields.source = sampleAudioSource(fields.id);
                break;
            case MediaKind::movie:
            case MediaKind::series:
                // The genre, the separator and the digits of the year all depend on the app
                // language, so the finished line fits only the copy being built.
                fields.subtitle = localizedGenre(*fields.genre, l10n) + factSeparator(l10n) + localizeDigits(QString::number(*fields.year), l10n);
                fields.source = sampleVideoSource(fields.id);
                break;
            // Filler artists stay without a source, like the named ones. No song or album refers
            // to their ids, so their profiles have empty song and album lists.
            case MediaKind::artist:
                fields.subtitle = samplePhrase("Artist", "هنرمند");
                break;
            case MediaKind::album: break;
            }
            items.append(MediaItem(std::move(fields)));
        }
    }
    return items;
}

// ---- Series sr1 ----

SeriesDetail buildNeonTide()
{
    struct EpisodeRow {
        int season = 0;
        int number = 0;
        const char *title = nullptr;
        const char *synopsis = nullptr;
    };
    // The loop below picks rows by season, so the seasons may be mixed here; within a season the
    // row order becomes the episode order.
    constexpr std::array<EpisodeRow, 6> rows{{
        {1, 1, "High Water", "The first flood of the season leaves a stranger on the pier."},
        {1, 2, "Salt Lines", "Mara follows the tide marks to a warehouse that should not exist."},
        {1, 3, "Undertow", "An old friend asks for a favour the harbour will remember."},
        {2, 1, "Low Tide", "A year later, the water returns with a name on it."},
        {2, 2, "Breakwater", "The city council votes to close the sea gates for good."},
        {2, 3, "Neon Dawn", "Everything the tide hid comes back to the surface."},
    }};
    QList<Season> seasons;
    // Rows of a season that is not named here are left out. The list has to agree with the 2 that
    // kSeasonCounts gives sr1.
    for (int seasonNumber : {1, 2}) {
        QList<Episode> episodes;
        for (const EpisodeRow &row : rows) {
            if (row.season != seasonNumber)
                continue;
            // Only the opening episode has a subtitle file and a recap end; the other five leave
            // both unset, while all six share the 30-second intro.
            const bool first = row.season == 1 && row.number == 1;
            const QString id = QStringLiteral("sr1-s%1e%2").arg(row.season).arg(row.number);
            // The episode's stated duration is read from this source, so the two cannot differ.
            const MediaSource source = sampleVideoSource(id);
            episodes.append(Episode({
                .id = id,
                .seasonNumber = row.season,
                .episodeNumber = row.number,
                .title = QString::fromUtf8(row.title),
                .duration = source.duration(),
                .source = source,
                .subtitleAsset = first ? std::optional(QStringLiteral("assets/subs/neon-tide-s1e1.vtt")) : std::nullopt,
                .introStart = 0s,
                .introEnd = 30s,
                .recapEnd = first ? std::optional<microseconds>(20s) : std::nullopt,
                .synopsis = QString::fromUtf8(row.synopsis),
            }));
        }
        seasons.append(Season(seasonNumber, std::move(episodes)));
    }
    return SeriesDetail(QStringLiteral("sr1"), std::move(seasons));
}

// ---- The other series: one episode a season, each with its own sample video ----

SeriesDetail buildSeasonsOf(const MediaItem &series)
{
    QList<Season> seasons;
    // Seasons count from one up to the table's number: sr2 has three, giving sr2-s1e1, sr2-s2e1
    // and sr2-s3e1, titled "Part 1" to "Part 3". Intro, recap and synopsis are left unset.
    for (int number = 1; number <= seasonCountOf(series.id()); ++number) {
        const QString id = QStringLiteral("%1-s%2e1").arg(series.id()).arg(number);
        const MediaSource source = sampleVideoSource(id);
        seasons.append(Season(number, {Episode({
                                          .id = id,
                                          .seasonNumber = number,
                                          .episodeNumber = 1,
                                          .title = QStringLiteral("Part %1").arg(number),
                                          .duration = source.duration(),
                                          .source = source,
                                      })}));
    }
    return SeriesDetail(series.id(), std::move(seasons));
}

// Every series of the catalogue and of the history row, so each card opens a page
// whose seasons it states and that plays.
QHash<QString, SeriesDetail> buildSeriesDetails()
{
    // sr1 goes in first, so the contains check below keeps its written episodes from being
    // replaced by generic ones.
    QHash<QString, SeriesDetail> details{{QStringLiteral("sr1"), buildNeonTide()}};
    QList<MediaItem> candidates = allCatalogItems();
    // Of the three history items only h1 is a series; with two seasons in the table it gets
    // h1-s1e1 and h1-s2e1.
    for (const HistoryEntry &entry : demoHomeFeed().history())
        candidates.append(entry.item());
    for (const MediaItem &item : candidates) {
        if (item.kind() == MediaKind::series && !details.contains(item.id()))
            details.insert(item.id(), buildSeasonsOf(item));
    }
    return details;
}

// ---- Derived lists ----

QList<MediaItem> buildAllCatalogItems()
{
    const HomeFeed &feed = demoHomeFeed();
    QList<MediaItem> ordered;
    for (const MediaSection &section : feed.sections())
        ordered += section.items();
    ordered += feed.featured();
    ordered += feed.trending();
    ordered += exploreFillerItems();
    ordered += demoCatalogOnlyItems();

    QList<MediaItem> items;
    QSet<QString> seen;
    for (const MediaItem &item : ordered) {
        // Albums are dropped because two of the sections hold some; demoAlbumItems supplies all
        // six separately. For other repeats the first one wins, so mv5 keeps its place from
        // "Iranian Movies" although two later sections hold it.
        if (item.kind() == MediaKind::album || seen.contains(item.id()))
            continue;
        seen.insert(item.id());
        items.append(item);
    }
    return items;
}

QList<MediaItem> buildAlbumItems()
{
    QList<MediaItem> items;
    for (const AlbumRow &album : kAlbums) {
        const QString artistId = QString::fromLatin1(album.artistId);
        const QString name = artistName(artistId);
        // An artist id without a row in kArtists would give the "Unknown artist" line and leave
        // the artist name unset. The six rows in the table all resolve.
        items.append(MediaItem({
            .id = QString::fromLatin1(album.id),
            .title = QString::fromUtf8(album.title),
            .subtitle = name.isEmpty() ? QStringLiteral("Unknown artist") : name,
            .kind = MediaKind::album,
            .artSeed = album.artSeed,
            .artistId = artistId,
            .artistName = name.isEmpty() ? std::nullopt : std::optional(name),
        }));
    }
    return items;
}

// Walks the merged catalogue in its order, so the sg songs come before the filler ones. It must
// not be called while that catalogue is being built.
QList<MediaItem> songsOf(const std::function<bool(const MediaItem &)> &belongs)
{
    QList<MediaItem> found;
    for (const MediaItem &item : allCatalogItems()) {
        if (item.kind() == MediaKind::song && belongs(item))
            found.append(item);
    }
    return found;
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

QHash<QString, AlbumDetail> buildAlbumDetails()
{
    QHash<QString, AlbumDetail> details;
    for (const MediaItem &album : demoAlbumItems()) {
        // al1 collects sg2 and then x1, x6 and x11. al6 matches no song and still gets an entry,
        // with an empty track list.
        const QList<MediaItem> tracks = songsOf([&](const MediaItem &song) { return song.albumId() == album.id(); });
        details.insert(album.id(), AlbumDetail(album.id(), idsOf(tracks)));
    }
    return details;
}

QHash<QString, ArtistProfile> buildArtistProfiles()
{
    QHash<QString, ArtistProfile> profiles;
    for (const MediaItem &artist : allCatalogItems()) {
        if (artist.kind() != MediaKind::artist)
            continue;
        QList<MediaItem> topSongs = songsOf([&](const MediaItem &song) { return song.artistId() == artist.id(); });
        // Highest rating first. A missing rating counts as -1 and so goes last, and the stable
        // sort keeps catalogue order between equals. For ar1 the result is sg2 at 4.8, x6 at 4.5,
        // x11 at 4.0 and x1 at 3.0.
        std::stable_sort(topSongs.begin(), topSongs.end(), [](const MediaItem &a, const MediaItem &b) {
            return a.rating().value_or(-1) > b.rating().value_or(-1);
        });
        QStringList albumIds;
        for (const MediaItem &album : demoAlbumItems()) {
            if (album.artistId() == artist.id())
                albumIds << album.id();
        }
        // Derived from the art seed, so the number stays the same between runs: ar1 with seed 61
        // gets 12000 + 61 * 1733 = 117713.
        const qint64 listeners = 12000 + artist.artSeed() * 1733;
        profiles.insert(artist.id(),
                        ArtistProfile(artist.id(),
                                      artist.title() + QStringLiteral(" writes songs about cities at night, long "
                                                                      "journeys and the people who wait at home."),
                                      listeners, idsOf(topSongs.mid(0, 5)), albumIds));
    }
    return profiles;
}

}

const HomeFeed &demoHomeFeed()
{
    return sampleInAppLanguage([] { return buildHomeFeed(); });
}

const QList<MediaItem> &demoCatalogOnlyItems()
{
    return sampleInAppLanguage([] { return buildCatalogOnlyItems(); });
}

const QList<MediaItem> &exploreFillerItems()
{
    return sampleInAppLanguage([] { return buildFillerItems(); });
}

const QList<MediaItem> &allCatalogItems()
{
    // The first call in a language also builds the feed, the filler and the podcasts with artists
    // in that language, since the builder asks for each through its accessor.
    return sampleInAppLanguage([] { return buildAllCatalogItems(); });
}

const QList<MediaItem> &demoAlbumItems()
{
    // Titles and artist names are the same in both languages, so a single copy is enough.
    static const QList<MediaItem> items = buildAlbumItems();
    return items;
}

const QHash<QString, AlbumDetail> &demoAlbumDetails()
{
    // Holds only ids, which do not vary with the language, so it does not matter which language's
    // catalogue it is built from.
    static const QHash<QString, AlbumDetail> details = buildAlbumDetails();
    return details;
}

const QHash<QString, ArtistProfile> &demoArtistProfiles()
{
    // The ids, the numbers and the English text come out the same from either language's
    // catalogue, so this too is built once.
    static const QHash<QString, ArtistProfile> profiles = buildArtistProfiles();
    return profiles;
}

const QHash<QString, MediaItem> &demoCatalogById()
{
    return sampleInAppLanguage([] {
        QHash<QString, MediaItem> map;
        // Albums are joined in here because allCatalogItems leaves them out.
        for (const MediaItem &item : allCatalogItems() + demoAlbumItems()) {
            map.insert(item.id(), item);
            // Episodes are stored under their own ids: pc1 adds pc1-ep1 to pc1-ep3. They are not
            // in allCatalogItems, so they can be looked up by id but exploreItems does not list
            // them.
            for (const MediaItem &episode : buildPodcastEpisodes(item))
                map.insert(episode.id(), episode);
        }
        return map;
    });
}

const QHash<QString, SeriesDetail> &demoSeriesDetails()
{
    return sampleInAppLanguage([] { return buildSeriesDetails(); });
}

QList<MediaItem> samplePodcastEpisodes(const QString &podcastId)
{
    // Both calls return the same cached map, which makes comparing the iterator with its end
    // valid. An unknown id gives an empty list, and so does the id of an episode or a song.
    const auto podcast = demoCatalogById().constFind(podcastId);
    return podcast == demoCatalogById().cend() ? QList<MediaItem>() : buildPodcastEpisodes(*podcast);
}

QString samplePhrase(const char *english, const char *persian)
{
    // The language is read at the moment of the call, and the text is then fixed in the item being
    // built. A plain static list using this would stay in the first language, so such lists go
    // through sampleInAppLanguage.
    return QString::fromUtf8(appLocalizations().isPersian() ? persian : english);
}

QList<MediaItem> exploreItems(const QString &query, std::optional<MediaKind> kind)
{
    // Trimming makes a query of spaces count as empty, and an empty query matches each item of the
    // wanted kind.
    const QString q = query.trimmed().toLower();
    QList<MediaItem> found;
    for (const MediaItem &item : allCatalogItems()) {
        // No kind means all kinds. Albums are not in the merged catalogue, so asking for the album
        // kind gives an empty result.
        if (kind && item.kind() != *kind)
            continue;
        // The subtitle is searched in the language it is shown in. The query "kamali" finds ar1 by
        // its title, and sg2, x1, x6 and x11 by the artist's name in their subtitles.
        if (q.isEmpty() || item.title().toLower().contains(q) || item.subtitle().toLower().contains(q))
            found.append(item);
    }
    return found;
}

}

/*
 * Feeds small JSON bodies to the mapping functions for media items, seasons, podcast episodes and
 * artist facts, and plain values to the formatters for durations, track titles and slugs. The
 * tests are mostly tables, in which a row holds the input and the expected result flattened to
 * text. Together they draw the line between values that are quietly treated as absent and values
 * that make the mapping throw a FormatException. The functions are called directly, with no
 * server, cache or active language to set up.
 */
#include "features/details/data/ArtistFactsMapper.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/data/MediaMappers.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Text that does not parse gives an empty object and no error, so a typing mistake in a row shows
// up as missing fields.
QJsonObject object(const char *json) { return QJsonDocument::fromJson(json).object(); }

using ItemMapper = std::function<MediaItem(const QJsonObject &)>;

// Lets a row choose its mapper by name. A name that is not listed gives an empty function, and
// calling that throws.
const QHash<QString, ItemMapper> &itemMappers()
{
    static const QHash<QString, ItemMapper> mappers{
        {QStringLiteral("song"), songItemFromJson},     {QStringLiteral("album"), albumItemFromJson},
        {QStringLiteral("summary"), albumSummaryFromJson}, {QStringLiteral("artist"), artistItemFromJson},
        {QStringLiteral("movie"), movieItemFromJson},   {QStringLiteral("series"), seriesItemFromJson},
        {QStringLiteral("podcast"), podcastItemFromJson},
    };
    return mappers;
}

// Gives an empty string both for no source and for a source without an audio address. The "has
// source" column tells the two apart.
QString audioOf(const MediaItem &item) { return item.source() && item.source()->audioUrl() ? item.source()->audioUrl()->toString() : QString(); }
QString videoOf(const MediaItem &item) { return item.source() && item.source()->videoUrl() ? item.source()->videoUrl()->toString() : QString(); }

}

class MediaMappersTest : public QObject {
    Q_OBJECT
private slots:
    void itemsReadTheirFields_data()
    {
        QTest::addColumn<QString>("mapper");
        QTest::addColumn<QString>("json");
        // "id|title|subtitle|audio|video|duration ms|has source|favourite ref|genre|year"
        QTest::addColumn<QString>("want");
        // With no "id" the "ref_id" becomes the id and no favourite ref is left over. The fraction
        // of a millisecond in 1500.9 is cut off.
        QTest::newRow("song by ref id only") << "song" << R"({"ref_id":"r1","title":"T","stream_url":"https:\/\/a.example/s.mp3","duration_ms":1500.9})"
                                             << "r1|T||https://a.example/s.mp3||1500|1|||";
        // When both are present, "id" is the id and the differing "ref_id" is kept as the
        // favourite ref.
        QTest::newRow("song with another ref id") << "song" << R"({"id":"s1","ref_id":"r1"})" << "s1|||||0|1|r1||";
        // A song has a source even without an address. A duration given as text reads as 0 and
        // does not fail the mapping.
        QTest::newRow("song without a stream keeps a source") << "song" << R"({"id":"s1","duration_ms":"9"})" << "s1|||||0|1|||";
        // An album's subtitle is the artist's name and not the genre. 2001.7 is cut to 2001.
        QTest::newRow("album") << "album" << R"({"id":"a1","title":"A","artist_name":"X","genre_slug":"pop","year":2001.7})"
                               << "a1|A|X|||0|0||pop|2001";
        // 1e20 does not fit an int, so the year is left out and not converted.
        QTest::newRow("year beyond int is absent") << "album" << R"({"id":"a1","year":1e20})" << "a1|||||0|0|||";
        QTest::newRow("numeric string year is absent") << "summary" << R"({"id":"a2","year":"1999","artist_name":"X"})" << "a2|||||0|0|||";
        // For an artist the one genre fills both the subtitle and the genre.
        QTest::newRow("artist") << "artist" << R"({"id":"ar","name":"N","genre":"rock","bio":"B &amp; C"})" << "ar|N|rock|||0|0||rock|";
        // A movie's subtitle joins genre and year with a bullet, and its stream address is the
        // video address and not the audio address.
        QTest::newRow("movie genre and year") << "movie" << R"({"id":"m1","genre":"drama","year":2019,"stream_url":"https:\/\/v.example/m","duration_ms":60000})"
                                              << "m1||drama • 2019||https://v.example/m|60000|1||drama|2019";
        // An empty genre counts as none, so the subtitle is the bare year without a bullet. Unlike
        // a song, a movie without a stream has no source.
        QTest::newRow("movie year only, no stream") << "movie" << R"({"id":"m2","genre_slug":"","year":2019})" << "m2||2019|||0|0|||2019";
        // The stream address is ignored, since it is the episodes of a series that play.
        QTest::newRow("series never has a source") << "series" << R"({"id":"sr","genre_slug":"crime","stream_url":"https:\/\/v.example/x"})"
                                                   << "sr||crime|||0|0||crime|";
        // Address and duration are taken from the first element of "recent_episodes". The empty
        // second one has no effect.
        QTest::newRow("podcast plays its newest episode") << "podcast" << R"({"id":"p","author":"Au","recent_episodes":[{"stream_url":"https:\/\/p.example/1","duration_ms":5},{}]})"
                                                          << "p||Au|https://p.example/1||5|1|||";
        QTest::newRow("podcast without episodes") << "podcast" << R"({"id":"p","recent_episodes":[]})" << "p|||||0|0|||";
    }
    void itemsReadTheirFields()
    {
        QFETCH(QString, mapper);
        QFETCH(QString, json);
        QFETCH(QString, want);
        const MediaItem item = itemMappers().value(mapper)(object(json.toUtf8()));
        // A source's duration counts microseconds, so dividing by 1000 gives the milliseconds of
        // the column: 1500 ms are held as 1500000.
        const QStringList got{item.id(), item.title(), item.subtitle(), audioOf(item), videoOf(item),
                              item.source() ? QString::number(item.source()->duration().count() / 1000) : QStringLiteral("0"),
                              item.source() ? QStringLiteral("1") : QStringLiteral("0"), item.favoriteRefId().value_or(QString()),
                              item.genre().value_or(QString()), item.year() ? QString::number(*item.year()) : QString()};
        QCOMPARE(got.join(QLatin1Char('|')), want);
    }

    // These keys fail the whole item when their type is wrong, unlike the year and the duration
    // above, which are treated as absent or zero.
    void strictlyTypedKeysFailTheMapping_data()
    {
        QTest::addColumn<QString>("mapper");
        QTest::addColumn<QString>("json");
        QTest::newRow("numeric id") << "song" << R"({"id":5})";
        QTest::newRow("premium as text") << "album" << R"({"id":"a","is_premium":"yes"})";
        QTest::newRow("advisories not a list") << "movie" << R"({"id":"m","content_advisory":"violence"})";
        QTest::newRow("artist name as object") << "artist" << R"({"name":{}})";
        QTest::newRow("episodes not a list") << "podcast" << R"({"recent_episodes":{}})";
    }
    void strictlyTypedKeysFailTheMapping()
    {
        QFETCH(QString, mapper);
        QFETCH(QString, json);
        // Passes only if a FormatException is thrown. A mapper that returns normally fails the
        // row.
        QVERIFY_THROWS_EXCEPTION(FormatException, itemMappers().value(mapper)(object(json.toUtf8())));
    }

    // Of four elements the one with the numeric id and the bare string go, and s1 and s2 stay in
    // order. The leniency covers elements only: when "songs" itself is text, the call throws.
    void oneBadListElementIsDroppedAlone()
    {
        const QJsonObject album = object(R"({"songs":[{"id":"s1"},{"id":7},"x",{"id":"s2"}]})");
        const QList<MediaItem> songs = detailListFromJson(album, QLatin1StringView("songs"), songItemFromJson);
        QCOMPARE(songs.size(), 2);
        QCOMPARE(songs.at(1).id(), QStringLiteral("s2"));
        QVERIFY_THROWS_EXCEPTION(FormatException, detailListFromJson(object(R"({"songs":"x"})"), QLatin1StringView("songs"), songItemFromJson));
    }

    void seasonsOwnTheirEpisodesAndPodcastSeedsFollowPosition()
    {
        // The episode claims season 5 but sits in season 2, and the season that holds it wins. The
        // second episode is dropped for its numeric id.
        const Season season = seasonFromJson(object(R"({"number":2,"episodes":[{"id":"e1","season_number":5,"number":3,"duration_ms":2000},{"id":1}]})"));
        QCOMPARE(season.number(), 2);
        QCOMPARE(season.episodes().size(), 1);
        QCOMPARE(season.episodes().first().seasonNumber(), 2);
        QCOMPARE(season.episodes().first().episodeNumber(), 3);
        QCOMPARE(season.episodes().first().source().duration(), 2s);

        const QJsonObject body = object(R"({"id":"p","title":"Show","genre":"talk","recent_episodes":[{"id":"e0"},{"id":"e1"},{"id":"e2","stream_url":"https:\/\/p.example/e2"}]})");
        const MediaItem podcast = podcastItemFromJson(body);
        const QList<MediaItem> episodes = podcastEpisodeItemsFromJson(body, podcast);
        QCOMPARE(episodes.size(), 3);
        // The seed is the podcast's own plus the position counted from 1, so index 2 gives plus 3
        // and the first episode already differs from its show.
        QCOMPARE(episodes.at(2).artSeed(), podcast.artSeed() + 3);
        // The episode's JSON has neither a subtitle nor a genre. Both come from the podcast that
        // is passed in: its title and its genre.
        QCOMPARE(episodes.at(2).subtitle(), QStringLiteral("Show"));
        QCOMPARE(episodes.at(2).genre(), QStringLiteral("talk"));
        QVERIFY(episodes.at(2).isPodcastEpisode());
        // e0 has no stream address and so no source, unlike a song, which keeps an empty one.
        QVERIFY(!episodes.at(0).source());
    }

    void movieCarriesAdvisoriesAndRating()
    {
        const MediaItem movie = movieItemFromJson(object(R"({"id":"m","rating":7.5,"content_advisory":["violence",3],"content_rating":{"is_for_kids":true}})"));
        QCOMPARE(movie.rating(), 7.5);
        // An advisory that is not text is turned into text and not dropped, so 3 becomes "3".
        QCOMPARE(movie.advisories(), (QStringList{QStringLiteral("violence"), QStringLiteral("3")}));
        QVERIFY(movie.contentRating() && movie.contentRating()->isForKids());
    }

    // Artist facts never make the mapping throw in these rows: a value that breaks its rule is
    // left out and the others stand. A row names the one fact it looks at.
    void artistFactsFollowTheirRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("want");
        QTest::newRow("country trimmed and upper-cased") << R"({"country":" ir "})" << "country" << "IR";
        // Only a two-letter code is accepted. A word is dropped, not shortened.
        QTest::newRow("country word") << R"({"country":"Iran"})" << "country" << "";
        QTest::newRow("country with digit") << R"({"country":"I1"})" << "country" << "";
        // A bad month discards the whole value; it does not fall back to the year 1975.
        QTest::newRow("month 13") << R"({"born":"1975-13"})" << "born" << "";
        QTest::newRow("year and month") << R"({"born":"1975-02"})" << "born" << "1975-02";
        QTest::newRow("year") << R"({"born":"1975"})" << "born" << "1975";
        // These characters are digits in Unicode but not in ASCII, so a general test for digits
        // would wrongly let them through.
        QTest::newRow("Persian digits are no date") << R"({"born":"۱۹۷۵"})" << "born" << "";
        // "pop" repeats "Pop" when case is ignored, so the first spelling stays. The empty text
        // and the number are dropped.
        QTest::newRow("genres by first spelling") << R"({"genres":["Pop","pop","Rock","",7]})" << "genres" << "Pop,Rock";
        // Twelve are given and the first eight are kept.
        QTest::newRow("at most eight genres") << R"({"genres":["a","b","c","d","e","f","g","h","i","j","k","l"]})" << "genres" << "a,b,c,d,e,f,g,h";
        // The artist's own name is no alias, and the empty text, the second "x" and the number go
        // as well.
        QTest::newRow("aliases") << R"({"name":"Nam","aliases":["Nam","","x","x","Y",3]})" << "aliases" << "x,Y";
        // The second entry repeats the address, the third is not a web address and the last is no
        // object, so one link is left.
        QTest::newRow("links once per address, web only") << R"({"links":[{"url":"https:\/\/a.example"},{"type":"x","url":"https:\/\/a.example"},{"url":"javascript:1"},"s"]})" << "links" << "https://a.example";
        // The value is trimmed. An unknown key and a value that is not text are both skipped.
        QTest::newRow("external ids of the four catalogues, others ignored") << R"({"external_ids":{"wikidata":" Q1 ","unknown_catalogue":"s","deezer":5}})" << "externalIds" << "wikidata=Q1";
        QTest::newRow("kind exact") << R"({"type":"Group"})" << "kind" << "";
        QTest::newRow("kind group") << R"({"type":"group"})" << "kind" << "group";
        // Only the JSON value true counts; the text "true" does not.
        QTest::newRow("generated bio only for true") << R"({"bio_generated":"true"})" << "bioGenerated" << "0";
        QTest::newRow("wrong shapes are skipped") << R"({"links":{},"aliases":"a","genres":1,"external_ids":[]})" << "empty" << "1";
    }
    // Maps the JSON once, writes each fact as text and compares the one that the row names.
    void artistFactsFollowTheirRules()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, want);
        const ArtistFacts facts = artistFactsFromJson(object(json.toUtf8()));
        QStringList links;
        for (const ArtistLink &link : facts.links)
            links << link.url();
        QStringList ids;
        for (auto it = facts.externalIds.cbegin(); it != facts.externalIds.cend(); ++it)
            ids << it.key() + QLatin1Char('=') + it.value();
        // The field of a row has to be one of these keys, because an unknown key reads as an empty
        // string and would look like an absent fact.
        const QHash<QString, QString> got{
            {QStringLiteral("country"), facts.country.value_or(QString())},
            {QStringLiteral("born"), facts.born.value_or(QString())},
            {QStringLiteral("genres"), facts.genres.join(QLatin1Char(','))},
            {QStringLiteral("aliases"), facts.aliases.join(QLatin1Char(','))},
            {QStringLiteral("links"), links.join(QLatin1Char(','))},
            {QStringLiteral("externalIds"), ids.join(QLatin1Char(','))},
            {QStringLiteral("kind"), !facts.kind ? QString() : *facts.kind == ArtistKind::group ? QStringLiteral("group") : QStringLiteral("person")},
            {QStringLiteral("bioGenerated"), QString::number(facts.bioGenerated)},
            {QStringLiteral("empty"), QString::number(facts.isEmpty())},
        };
        QCOMPARE(got.value(field), want);
    }

    // Each row checks two formats. 3725 s are 1 h, 2 min and 5 s: the track form gives "1:02:05",
    // while the video form drops the seconds and gives "1 hr 2 min".
    void durationsReadInTheLanguage_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("video");
        QTest::newRow("hour, minutes, seconds") << qint64(3725) << false << "1:02:05" << "1 hr 2 min";
        QTest::newRow("minute") << qint64(65) << false << "1:05" << "1 min";
        // Under a minute the video form falls back to seconds, and the track form still shows a
        // zero minute.
        QTest::newRow("seconds only") << qint64(9) << false << "0:09" << "9 sec";
        // Zero minutes are left out of the video form.
        QTest::newRow("two hours") << qint64(7200) << false << "2:00:00" << "2 hr";
        QTest::newRow("45 min") << qint64(2700) << false << "45:00" << "45 min";
        QTest::newRow("Persian") << qint64(3725) << true << "۱:۰۲:۰۵" << "۱ ساعت ۲ دقیقه";
        QTest::newRow("Persian under a minute") << qint64(30) << true << "۰:۳۰" << "۳۰ ثانیه";
        QTest::newRow("a minute and seconds") << qint64(61) << false << "1:01" << "1 min";
        // A negative length is treated as zero in both forms.
        QTest::newRow("negative, from a broken answer") << qint64(-61) << false << "0:00" << "0 min";
    }
    void durationsReadInTheLanguage()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, persian);
        QFETCH(QString, track);
        QFETCH(QString, video);
        // The localization is passed in, so the language of the application plays no part.
        const AppLocalizations &l10n = persian ? appLocalizationsFa() : appLocalizationsEn();
        QCOMPARE(formatTrackDuration(std::chrono::seconds(seconds), l10n), track);
        QCOMPARE(formatVideoDuration(std::chrono::seconds(seconds), l10n), video);
    }

    // The prefix goes only if the artist's name is followed by a separator and something is left
    // behind it. The name is compared without regard to case.
    void trackTitlesLoseTheirArtistPrefix_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist"); // "~" for none
        QTest::addColumn<QString>("want");
        QTest::newRow("dash") << "Artist - Song" << "artist" << "Song";
        QTest::newRow("colon, upper-case artist") << "Artist: Song" << "ARTIST" << "Song";
        QTest::newRow("em dash, leading space") << "  Artist — Song " << "Artist" << "Song";
        // Cutting would leave nothing, so the title comes back unchanged, even with its trailing
        // space.
        QTest::newRow("nothing after separator") << "Artist - " << "Artist" << "Artist - ";
        // The title begins with the artist's letters but no separator follows them, so the word is
        // not cut in two.
        QTest::newRow("longer word") << "Artistry" << "Artist" << "Artistry";
        QTest::newRow("no separator") << "Artist Song" << "Artist" << "Artist Song";
        QTest::newRow("no artist") << "Artist - Song" << "~" << "Artist - Song";
        QTest::newRow("empty artist") << "Artist - Song" << "" << "Artist - Song";
    }
    void trackTitlesLoseTheirArtistPrefix()
    {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, want);
        // "~" stands for no artist at all, because an empty artist is a case of its own with its
        // own row.
        QCOMPARE(displayTrackTitle(title, artist == u"~" ? std::nullopt : std::optional(artist)), want);
    }

    void slugsAreLowerCaseIds_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("want"); // empty: none
        QTest::newRow("trimmed") << " my-artist_1 " << "my-artist_1";
        // Upper case is refused and not converted, so only the surrounding spaces are ever
        // repaired.
        QTest::newRow("upper case") << "My-Artist" << "";
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("space inside") << "some name" << "";
        QTest::newRow("empty") << "  " << "";
    }
    void slugsAreLowerCaseIds()
    {
        QFETCH(QString, raw);
        QFETCH(QString, want);
        QCOMPARE(decodeMediaSlug(raw).value_or(QString()), want);
        // For these inputs resolving an artist id must follow the same rules as decoding a slug,
        // including giving nothing.
        QCOMPARE(resolveArtistId(raw), decodeMediaSlug(raw));
    }
};

// Mapping and formatting need no windows, so a core application is enough.
QTEST_GUILESS_MAIN(MediaMappersTest)
#include "tst_media_mappers.moc"

/*
 * Pins down the built-in sample catalogue: its home feed, its flat item list, the links between
 * songs, albums and artists, its series pages, its media files and its search. The expected values
 * are written out by hand, so a change to the sample data has to be repeated here. Texts depend on
 * the active language, which the test object holds at English; a test that switches to Persian
 * collects its texts first and returns to English before it checks them. Many tests lean on the
 * same facts, such as the sixty filler items x1 to x60.
 */
#include "DemoLookup.h"
#include "ScopedLanguage.h"
#include "SampleMediaTable.h"
#include "core/data/SampleMedia.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Keeps order and repeats, so comparing two of these lists checks sequence and count as well as
// membership.
QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

// Ids are separated by exactly one space; a double space would put an empty id in the list.
QStringList split(const char *ids) { return QString::fromLatin1(ids).split(QLatin1Char(' ')); }

using test::valueAt;

// The series cards of the catalogue and of the history row.
QList<MediaItem> seriesCards()
{
    // Works on a copy, so removing the other kinds leaves the catalogue as it is. History cards
    // are added separately because their ids, such as h1, are not in the catalogue list.
    QList<MediaItem> cards = allCatalogItems();
    for (const HistoryEntry &entry : demoHomeFeed().history())
        cards.append(entry.item());
    cards.removeIf([](const MediaItem &card) { return card.kind() != MediaKind::series; });
    return cards;
}

const MediaItem &item(const QString &id) { return test::demoItem(id); }

}

class DemoCatalogTest : public QObject {
    Q_OBJECT
    // The catalogue's fixed prose is its English one.
    test::ScopedLanguage m_language{QStringLiteral("en")};

private slots:
    // The row's name is also the id by which the test finds the section, so renaming a row changes
    // what it looks up.
    void homeRailsAreExactlyTheFixedOnes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("latest_tracks") << "Latest Tracks" << split("sg1 sg2 sg3 sg4 sg5");
        QTest::newRow("latest_albums") << "Latest Albums" << split("al1 al2 al3 al4 al5");
        QTest::newRow("iranian_series") << "Iranian TV Series" << split("sr1 sr2");
        QTest::newRow("iranian_movies") << "Iranian Movies" << split("mv3 mv5");
        QTest::newRow("foreign_series") << "Foreign TV Series" << split("sr3 sr4");
        QTest::newRow("foreign_movies") << "Foreign Movies" << split("mv1 mv2 mv4");
        QTest::newRow("weekly_most_viewed") << "Most Viewed This Week" << split("mv1 sr1 mv5");
        QTest::newRow("imdb_top250") << "IMDb Top 250" << split("mv5 mv3 mv2");
        QTest::newRow("trending_movies_series") << "Trending Movies & TV Series" << split("sr2 mv4 sr3");
        QTest::newRow("trending_music") << "Trending Music" << split("sg3 al4 sg5");
    }
    void homeRailsAreExactlyTheFixedOnes()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, ids);
        const QString id = QString::fromLatin1(QTest::currentDataTag());
        const auto &sections = demoHomeFeed().sections();
        // Ten rows each find a section by a different id, so a total of ten leaves no room for a
        // rail that is not listed above.
        QCOMPARE(sections.size(), 10);
        const auto it = std::find_if(sections.cbegin(), sections.cend(), [&](const MediaSection &s) { return s.id() == id; });
        QVERIFY(it != sections.cend());
        QCOMPARE(it->title(), title);
        QCOMPARE(idsOf(it->items()), ids);
    }

    void homeSlidesHistoryFeaturedAndTrending()
    {
        const HomeFeed &feed = demoHomeFeed();
        QStringList slides;
        // Joins eyebrow and item id, so that one comparison covers both along with the order of
        // the slides. A slide without an item would end in ">".
        for (const SliderItem &slide : feed.sliders())
            slides << slide.eyebrow() + QLatin1Char('>') + slide.itemId().value_or(QString());
        QCOMPARE(slides, (QStringList{QStringLiteral("NEW SERIES>f1"), QStringLiteral("ONLY HERE>f2"),
                                      QStringLiteral("IN THE SPOTLIGHT>t1")}));

        const QList<std::tuple<QString, MediaKind, double, QString>> history{
            {QStringLiteral("h1"), MediaKind::series, 0.62, QStringLiteral("S2 E4 · 23 min left")},
            {QStringLiteral("h2"), MediaKind::song, 0.18, QStringLiteral("Album · 4 tracks left")},
            {QStringLiteral("h3"), MediaKind::movie, 0.91, QStringLiteral("Film · 12 min left")},
        };
        // The sizes are compared first because a failed check returns, which keeps the loop from
        // indexing past the end of a shorter feed.
        QCOMPARE(feed.history().size(), history.size());
        for (qsizetype i = 0; i < history.size(); ++i) {
            const auto &[id, kind, progress, subtitle] = history[i];
            QCOMPARE(feed.history()[i].item().id(), id);
            QCOMPARE(feed.history()[i].item().kind(), kind);
            // QCOMPARE allows doubles a small relative difference, so 0.62 need not match to the
            // last bit.
            QCOMPARE(feed.history()[i].progress(), progress);
            QCOMPARE(feed.history()[i].item().subtitle(), subtitle);
        }
        QCOMPARE(idsOf(feed.featured()), split("f1 f2"));
        QCOMPARE(feed.featured()[0].kind(), MediaKind::series);
        QCOMPARE(idsOf(feed.trending()), QStringList{QStringLiteral("t1")});
        QCOMPARE(feed.trending()[0].kind(), MediaKind::movie);
    }

    void allCatalogItemsKeepsTheFirstOfEachIdAndNoAlbums()
    {
        const QStringList ids = idsOf(allCatalogItems());
        // This is the rails' own order with albums left out and repeats skipped: tracks, Iranian
        // series and movies, then foreign ones. The later rails add nothing new, so featured f1
        // and f2 and trending t1 come next, before the filler, the podcasts and the artists.
        QStringList expected = split("sg1 sg2 sg3 sg4 sg5 sr1 sr2 mv3 mv5 sr3 sr4 mv1 mv2 mv4 f1 f2 t1");
        for (int i = 1; i <= 60; ++i)
            expected << QStringLiteral("x%1").arg(i);
        expected += split("pc1 pc2 pc3 pc4 ar1 ar2 ar3 ar4 ar5 ar6");
        QCOMPARE(ids, expected);
        for (const MediaItem &entry : allCatalogItems())
            QVERIFY(entry.kind() != MediaKind::album);
        QVERIFY(!demoCatalogById().contains(QStringLiteral("h1"))); // history items are not catalogue items
        qsizetype episodes = 0;
        for (const MediaItem &entry : allCatalogItems())
            episodes += samplePodcastEpisodes(entry.id()).size();
        // That is 4 × 3 = 12 episodes, and one for each of the twelve filler podcasts.
        QCOMPARE(episodes, 24); // three for each of pc1 to pc4, the newest alone for the others
        // The map by id also holds what the list leaves out, six albums and the podcast episodes:
        // 87 + 6 + 24 = 117 entries.
        QCOMPARE(demoCatalogById().size(), ids.size() + 6 + episodes);
    }

    void itemsCarryTheirFixedFacts()
    {
        // Each row is song, artist, album. Artist and album carry the same number, in line with
        // the album test below, which expects al1 to belong to ar1 and so on.
        const QList<std::tuple<const char *, const char *, const char *>> credits{
            {"sg1", "ar4", "al4"}, {"sg2", "ar1", "al1"}, {"sg3", "ar5", "al5"}, {"sg4", "ar2", "al2"}, {"sg5", "ar3", "al3"}};
        for (const auto &[song, artist, album] : credits) {
            QCOMPARE(item(QLatin1String(song)).artistId(), std::optional(QString::fromLatin1(artist)));
            QCOMPARE(item(QLatin1String(song)).albumId(), std::optional(QString::fromLatin1(album)));
            QVERIFY(item(QLatin1String(song)).source()->audioUrl());
        }
        QCOMPARE(item(QStringLiteral("mv1")).advisories(), split("Violence Language"));
        QCOMPARE(item(QStringLiteral("mv2")).advisories(), QStringList{QStringLiteral("Violence")});
        QCOMPARE(item(QStringLiteral("sr1")).advisories(), (QStringList{QStringLiteral("Language"), QStringLiteral("Flashing lights")}));
        QVERIFY(item(QStringLiteral("mv3")).advisories().isEmpty());
        for (const QString &id : split("mv1 mv2 mv3 mv4 mv5 sr1 sr2 sr3 sr4")) {
            const MediaItem &video = item(id);
            // The source is tested before it is dereferenced, so an item without one fails with
            // its id as the message.
            QVERIFY2(video.source() && video.source()->videoUrl() && video.genre() && video.year() && video.description(),
                     qPrintable(id));
        }
        for (const QString &id : split("ar1 ar2 ar3 ar4 ar5 ar6"))
            QCOMPARE(item(id).subtitle(), QStringLiteral("Artist"));
        for (const QString &id : split("pc1 pc2 pc3 pc4"))
            QVERIFY(item(id).kind() == MediaKind::podcast && item(id).source()->audioUrl());
    }

    // In Persian the catalogue's lines about its items read in Persian, numbers in
    // Persian digits; only titles and the brand stay Latin.
    void persianLinesHaveNoLatinLettersOrDigits()
    {
        // Texts are read while Persian is active and copied into the list, so they stay Persian
        // after the switch back.
        m_language.set(QStringLiteral("fa"));
        const HomeFeed &feed = demoHomeFeed();
        QList<std::pair<QString, QString>> lines;
        for (const SliderItem &slide : feed.sliders())
            lines.append({slide.itemId().value_or(QString()), slide.eyebrow()});
        for (const HistoryEntry &entry : feed.history())
            lines.append({entry.item().id(), entry.item().subtitle()});
        // Songs are left out because their line holds a name: the search test finds sg2 by the
        // "kamali" in its subtitle.
        for (const MediaItem &entry : allCatalogItems())
            if (entry.kind() != MediaKind::song)
                lines.append({entry.id(), entry.subtitle()});
        // English returns before the first check, since a failed check leaves the function and
        // would hand Persian to the tests after it.
        m_language.set(QStringLiteral("en"));
        const QString brand = QStringLiteral("ZELVANTA");
        for (const auto &[id, line] : lines) {
            QVERIFY2(!line.isEmpty(), qPrintable(id));
            // The brand is cut out first, as its Latin letters are allowed to stay.
            const QString unbranded = QString(line).remove(brand);
            // Anything above 0x7f passes, and below it only letters and digits fail. A Latin "2"
            // (0x32) is refused, a Persian two (0x6F2) is accepted, and spaces or ASCII
            // punctuation are ignored.
            for (const QChar c : unbranded)
                QVERIFY2(c.unicode() > 0x7f || !c.isLetterOrNumber(), qPrintable(id + QStringLiteral(": ") + line));
        }
        // A film's line gives the length of the film itself (the sample film runs 50 s).
        QCOMPARE(valueAt(demoCatalogById(), QStringLiteral("mv3")).subtitle(), QStringLiteral("Film · 50 sec"));
    }

    void fillerHasTwelveOfEveryKindButAlbum()
    {
        const QList<MediaItem> &filler = exploreFillerItems();
        QCOMPARE(filler.size(), 60);
        QHash<MediaKind, int> perKind;
        for (qsizetype i = 0; i < filler.size(); ++i) {
            const MediaItem &entry = filler[i];
            // Ids count from 1 while the list counts from 0, so filler[0] is x1 and filler[59] is
            // x60.
            QCOMPARE(entry.id(), QStringLiteral("x%1").arg(i + 1));
            QCOMPARE(entry.title().split(QLatin1Char(' ')).size(), 2);
            ++perKind[entry.kind()];
            switch (entry.kind()) {
            case MediaKind::song:
                // Filler songs go to ar1 to ar5 only. That agrees with the album and artist test,
                // where ar6 has no top songs and al6 no tracks.
                QVERIFY(split("ar1 ar2 ar3 ar4 ar5").contains(entry.artistId().value_or(QString())));
                QVERIFY(entry.source()->audioUrl());
                break;
            case MediaKind::podcast:
                QVERIFY(entry.subtitle().endsWith(QStringLiteral(" · Weekly")));
                QVERIFY(entry.source()->audioUrl());
                break;
            case MediaKind::artist: QCOMPARE(entry.subtitle(), QStringLiteral("Artist")); break;
            // Movies and series both end up here. An album would too, which is why the album count
            // is checked separately after the loop.
            default: QVERIFY(entry.source()->videoUrl()); break;
            }
        }
        QCOMPARE(perKind.value(MediaKind::album), 0);
        // Five kinds with twelve items each make up the sixty.
        for (MediaKind kind : {MediaKind::song, MediaKind::movie, MediaKind::series, MediaKind::podcast, MediaKind::artist})
            QCOMPARE(perKind.value(kind), 12);
        // Genres cycle through the kind's list: the first songs are Synthwave, Indie, ...
        QCOMPARE(filler[0].genre(), std::optional(QStringLiteral("Synthwave")));
        // The sixth item has the first one's genre again, so the cycle has come round after five.
        QCOMPARE(filler[5].genre(), std::optional(QStringLiteral("Synthwave")));
        QCOMPARE(filler[12].genre(), std::optional(QStringLiteral("Action")));
    }

    void musicGraphLinksAlbumsTracksAndArtists()
    {
        QCOMPARE(idsOf(demoAlbumItems()), split("al1 al2 al3 al4 al5 al6"));
        const QList<qint64> seeds{81, 83, 87, 89, 91, 93};
        // Album, artist and seed go by position: i = 0 is al1 by ar1 with seed 81, and i = 5 is
        // al6 by ar6 with seed 93. The size of the album list was compared above, so the index
        // stays within it.
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            const MediaItem &album = demoAlbumItems()[i];
            QCOMPARE(album.artSeed(), seeds[i]);
            QCOMPARE(album.artistId(), std::optional(QStringLiteral("ar%1").arg(i + 1)));
            // An album's line is its artist's title, so renaming an artist must show in the albums
            // too.
            QCOMPARE(album.subtitle(), item(*album.artistId()).title());
        }
        QVERIFY(valueAt(demoAlbumDetails(), QStringLiteral("al6")).trackIds().isEmpty());
        const QStringList al1 = valueAt(demoAlbumDetails(), QStringLiteral("al1")).trackIds();
        QCOMPARE(al1.first(), QStringLiteral("sg2")); // catalogue order: the rail's song before the filler
        // Checks the link from the other side: each track the album lists must name that album
        // itself.
        for (const QString &track : al1)
            QCOMPARE(item(track).albumId(), std::optional(QStringLiteral("al1")));

        QCOMPARE(demoArtistProfiles().size(), 18); // ar1–ar6 and twelve filler artists
        const ArtistProfile &ar6 = valueAt(demoArtistProfiles(), QStringLiteral("ar6"));
        QVERIFY(ar6.topSongIds().isEmpty());
        QCOMPARE(ar6.albumIds(), QStringList{QStringLiteral("al6")});
        const ArtistProfile &ar1 = valueAt(demoArtistProfiles(), QStringLiteral("ar1"));
        QCOMPARE(ar1.topSongIds().size(), 4); // sg2 and three filler songs
        // Neighbours are compared, so ratings must fall or stay equal down the list. The
        // comparison dereferences both ratings, so each top song needs one.
        for (qsizetype i = 1; i < ar1.topSongIds().size(); ++i)
            QVERIFY(*item(ar1.topSongIds()[i - 1]).rating() >= *item(ar1.topSongIds()[i]).rating());
    }

    void seriesSr1HasTwoSeasonsOfThreeEpisodes()
    {
        // The ids are gathered across both seasons and compared once at the end, which fixes the
        // order of seasons and episodes as well as their number.
        const SeriesDetail &series = valueAt(demoSeriesDetails(), QStringLiteral("sr1"));
        QStringList ids;
        for (const Season &season : series.seasons()) {
            for (const Episode &episode : season.episodes()) {
                ids << episode.id();
                QCOMPARE(episode.seasonNumber(), season.number());
                // An episode states its length twice, by itself and through its source, and the
                // two must not drift apart.
                QCOMPARE(episode.duration(), episode.source().duration());
                QVERIFY(episode.duration() > 30s); // the intro to skip lies within the episode
                // QCOMPARE wants the same type on both sides, hence the optional of microseconds
                // spelt out around a plain 0s.
                QCOMPARE(episode.introStart(), std::optional<std::chrono::microseconds>(0s));
                QCOMPARE(episode.introEnd(), std::optional<std::chrono::microseconds>(30s));
                QVERIFY(episode.source().videoUrl());
            }
        }
        QCOMPARE(ids, split("sr1-s1e1 sr1-s1e2 sr1-s1e3 sr1-s2e1 sr1-s2e2 sr1-s2e3"));
        const Episode &first = series.seasons()[0].episodes()[0];
        // Only the first episode of the season has a recap; it ends at 20 s, inside the intro that
        // runs from 0 to 30 s. The second episode must have none, as checked below.
        QCOMPARE(first.recapEnd(), std::optional<std::chrono::microseconds>(20s));
        QCOMPARE(first.subtitleAsset(), std::optional(QStringLiteral("assets/subs/neon-tide-s1e1.vtt")));
        QVERIFY(!series.seasons()[0].episodes()[1].recapEnd());
    }

    // Each series card, in either language, states the seasons its page lists, and the
    // page has an episode to play.
    void everySeriesCardAgreesWithItsPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        // Rows come from the catalogue itself, so a series card added later is tested without a
        // change here. The language is part of the row's name, as in "en sr1", which keeps the
        // names distinct.
        for (const char *language : {"en", "fa"}) {
            for (const MediaItem &card : seriesCards())
                QTest::addRow("%s %s", language, qPrintable(card.id())) << QString::fromLatin1(language) << card.id();
        }
    }

    void everySeriesCardAgreesWithItsPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, id);
        m_language.set(language);
        // The cards are fetched again after the language is set, so their lines are in the row's
        // language and not in the one used to build the rows.
        const QList<MediaItem> cards = seriesCards();
        const auto card = std::find_if(cards.cbegin(), cards.cend(), [&](const MediaItem &c) { return c.id() == id; });
        QVERIFY(card != cards.cend());
        const auto page = demoSeriesDetails().constFind(id);
        // A card without a page gives an empty list instead of a dereferenced end iterator, and
        // the check for seasons further down then fails with the card's line as its message.
        const QList<Season> seasons = page == demoSeriesDetails().cend() ? QList<Season>() : page->seasons();
        const QString subtitle = card->subtitle();
        // The page's wording is taken while the row's language is still active, because it is
        // compared with the card's line in that language.
        const QString pageCount = appLocalizations().detailSeasonCount(seasons.size());
        m_language.set(QStringLiteral("en"));

        // Matches a number in Latin or Persian digits followed by the word for seasons in either
        // language.
        static const QRegularExpression statedCount(QStringLiteral("[0-9\u06F0-\u06F9]+ (seasons?|\u0641\u0635\u0644)"));
        const QRegularExpressionMatch stated = statedCount.match(subtitle);
        // A card need not state a count: the line of h1, "S2 E4 · 23 min left", has none, and then
        // only the page is checked. Where there is one, the whole matched text must equal the
        // page's, number and word form included.
        if (stated.hasMatch())
            QCOMPARE(stated.captured(), pageCount);
        QVERIFY2(!seasons.isEmpty(), qPrintable(subtitle));
        for (const Season &season : seasons) {
            QVERIFY(!season.episodes().isEmpty());
            for (const Episode &episode : season.episodes())
                QVERIFY2(episode.source().videoUrl(), qPrintable(episode.id()));
        }
    }

    // The sample catalogue plays without a network: every item's media is a file the
    // build made and the program finds beside itself, and the subtitles the series names
    // are compiled in.
    void everyMediaIsALocalFileThatExists()
    {
        const QList<test::DemoPlayable> playables = test::demoPlayables();
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        QVERIFY(playables.size() > 70);
        for (const test::DemoPlayable &playable : playables) {
            // Takes the audio address if there is one and the video address otherwise, so an item
            // with neither fails the next check.
            const std::optional<QUrl> &url = playable.source.audioUrl() ? playable.source.audioUrl() : playable.source.videoUrl();
            QVERIFY2(url && url->isLocalFile(), qPrintable(playable.id));
            QVERIFY2(QFileInfo(url->toLocalFile()).isFile(), qPrintable(url->toLocalFile()));
            // The file must lie directly in the sample directory; one in a folder below it fails.
            QCOMPARE(QFileInfo(url->toLocalFile()).dir(), QDir(sampleMediaDirectory()));
        }
        const Episode &first = valueAt(demoSeriesDetails(), QStringLiteral("sr1")).seasons()[0].episodes()[0];
        // The prefix ":/" looks the file up among the resources compiled into the program, not on
        // disk.
        QVERIFY(QFile::exists(QStringLiteral(":/") + first.subtitleAsset().value_or(QString())));
    }

    // The build draws each video's title from its own table: it must be the item's.
    void everyVideoShowsItsItemsTitle()
    {
        // Indexed by id, so that the table and the playable items need not be in the same order.
        QHash<QString, QString> shown;
        for (const sample_media::TableEntry &entry : sample_media::kTable)
            shown.insert(QString::fromLatin1(entry.id), QString::fromUtf8(entry.title));
        for (const test::DemoPlayable &playable : test::demoPlayables()) {
            QVERIFY2(shown.contains(playable.id), qPrintable(playable.id));
            // Only videos have a title drawn into them; for an item that plays audio alone, the
            // table must hold an empty title.
            QCOMPARE(shown.value(playable.id), playable.source.videoUrl() ? playable.title : QString());
        }
        QCOMPARE(shown.size(), test::demoPlayables().size()); // no file that no item plays
    }

    void exploreSearchIsTrimmedAndCaseInsensitive()
    {
        QCOMPARE(exploreItems(QString()), allCatalogItems());
        // A query of spaces is trimmed to nothing and counts as no query, which returns the whole
        // catalogue in its usual order.
        QCOMPARE(exploreItems(QStringLiteral("   ")), allCatalogItems());
        const QList<MediaItem> lower = exploreItems(QStringLiteral("neon"));
        // Without this check, two searches that both found nothing would agree below and prove
        // nothing about case.
        QVERIFY(!lower.isEmpty());
        QCOMPARE(exploreItems(QStringLiteral("  NEON ")), lower);
        QVERIFY(idsOf(exploreItems(QStringLiteral("kamali"))).contains(QStringLiteral("sg2"))); // by subtitle
        for (const MediaItem &entry : exploreItems(QString(), MediaKind::podcast))
            QCOMPARE(entry.kind(), MediaKind::podcast);
        // Four named podcasts, pc1 to pc4, and twelve from the filler.
        QCOMPARE(exploreItems(QString(), MediaKind::podcast).size(), 16);
        // Search draws on the catalogue list, which has no albums, so asking for that kind finds
        // nothing even without a query.
        QVERIFY(exploreItems(QString(), MediaKind::album).isEmpty());
        QVERIFY(exploreItems(QStringLiteral("no such title at all")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DemoCatalogTest)
#include "tst_demo_catalog.moc"

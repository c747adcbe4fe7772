/*
 * Checks how the home feed, its sections, slides and history, and the seasons and episodes of a
 * series are read from JSON and written back. Objects are built directly or from small JSON texts,
 * sent through fromJson and toJson, and compared as whole values. The tests pin down two levels of
 * failure: an object that lacks a required key of its own throws a FormatException, while a
 * malformed element inside a list is dropped with a debug message and its neighbours stay. The
 * shared texts are complete, valid elements, so a test can spoil one thing at a time.
 */
#include "base/AppException.h"
#include "CatalogueFixtures.h"
#include "core/models/HomeFeed.h"
#include "core/models/Season.h"
#include "core/models/SeriesDetail.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Text that does not parse gives an empty object and no error, so a typo in a test's JSON shows up
// later as a missing key.
QJsonObject parsedObject(const QByteArray &jsonText) { return QJsonDocument::fromJson(jsonText).object(); }

const QByteArray kSong = R"({"id":"s1","title":"Song","subtitle":"Artist","kind":"song","artSeed":1})";
const QByteArray kMovie = R"({"id":"m1","title":"Movie","subtitle":"Drama","kind":"movie","artSeed":2})";
// The closing brace has to stay the last character, because episodeMarksAreWrittenOnlyWhenPresent
// inserts further keys right before it.
const QByteArray kEpisode =
    R"({"id":"e1","seasonNumber":1,"episodeNumber":1,"title":"Pilot","durationMs":1500,"source":{"durationMs":1500}})";

// The length has a part below a second, so a round trip that kept only whole seconds would be
// noticed. It is still a whole number of milliseconds, which the JSON form can hold without loss.
Episode sampleEpisode(const QString &id, int number)
{
    return Episode({
        .id = id,
        .seasonNumber = 1,
        .episodeNumber = number,
        .title = QStringLiteral("Episode ") + id,
        .duration = 42min + 500ms,
        .source = MediaSource(std::nullopt, QUrl(QStringLiteral("https://media.example/") + id), 42min + 500ms),
    });
}

}

class HomeFeedTest : public QObject {
    Q_OBJECT
private slots:
    void effectiveSlidesFallBackToFeaturedThenTrending()
    {
        const MediaItem first = test::fullItem("f1");
        const MediaItem second = test::minimalItem("f2", MediaKind::album);
        const MediaItem hot = test::minimalItem("t1", MediaKind::series);
        // The lists are passed as sliders, sections, history, featured, trending. The first is
        // empty here, which is what makes effectiveSlides build slides from the last two: two
        // featured items and then one trending, three in all.
        const HomeFeed feed({}, {}, {}, {first, second}, {hot});

        const QList<SliderItem> slides = feed.effectiveSlides();
        QCOMPARE(slides.size(), 3);
        QCOMPARE(slides[0], SliderItem("FEATURED", first.title(), first.subtitle(), first.artSeed(), "f1", first));
        QCOMPARE(slides[1].eyebrow(), "FEATURED");
        QCOMPARE(slides[1].item(), second);
        QCOMPARE(slides[2], SliderItem("TRENDING", hot.title(), hot.subtitle(), hot.artSeed(), "t1", hot));

        // A single slide of the feed's own is enough to switch the fallback off; the featured and
        // trending items are then not added behind it.
        const SliderItem hero("NEW", "Hero", "Now", 5);
        QCOMPARE(HomeFeed({hero}, {}, {}, {first}, {hot}).effectiveSlides(), QList<SliderItem>{hero});
    }

    void feedRoundTripsThroughJson()
    {
        // The feed mixes full and minimal items, a slide with an item and one without, an empty
        // section id and an empty section, so optional parts are tested both present and absent.
        const HomeFeed feed({SliderItem("NEW", "Hero", "Now", 5, "m1", test::fullItem("m1")),
                             SliderItem("TOP", "Plain", "Slide", -3)},
                            {MediaSection("rail-1", "Rail", {test::minimalItem("s1"), test::fullItem("m2")}),
                             MediaSection("", "Untitled id", {})},
                            {HistoryEntry(test::fullItem("m3"), 0.25), HistoryEntry(test::minimalItem("s2"), 1.0)},
                            {test::minimalItem("a1", MediaKind::album)}, {test::minimalItem("p1", MediaKind::podcast)});
        // Going through real text, and not just a QJsonObject in memory, also tests what parsing
        // makes of the numbers and strings.
        const QByteArray text = QJsonDocument(feed.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(HomeFeed::fromJson(parsedObject(text)), feed);

        // A slide without an item leaves the optional keys out instead of writing them as null.
        // QJsonObject returns its keys sorted, hence the alphabetical order of the expected list.
        const QJsonObject slide = feed.toJson().value("sliders").toArray().at(1).toObject();
        QCOMPARE(slide.keys(), (QStringList{"artSeed", "eyebrow", "subtitle", "title"}));
    }

    void feedRequiresEveryList_data()
    {
        QTest::addColumn<QString>("missing");
        for (const char *key : {"sliders", "sections", "history", "featured", "trending"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void feedRequiresEveryList()
    {
        QFETCH(QString, missing);
        QJsonObject json = HomeFeed({}, {}, {}, {}, {}).toJson();
        // The feed is first read complete, with five empty lists. This shows that an empty list is
        // valid and that the later exception comes from the removed key alone.
        QCOMPARE(HomeFeed::fromJson(json), HomeFeed({}, {}, {}, {}, {}));
        json.remove(missing);
        try {
            HomeFeed::fromJson(json);
            QFAIL("a feed without one of its lists was accepted");
        } catch (const FormatException &e) {
            QCOMPARE(e.text(), QStringLiteral("\"%1\" is missing").arg(missing));
        }
    }

    // One element that does not decode is dropped with a debug line; the rest stays.
    void dropsOneMalformedElement_data()
    {
        QTest::addColumn<QByteArray>("feedText");
        QTest::addColumn<QStringList>("keptIds");
        // The bad item is complete except that its kind is not one a media item accepts. The first
        // row puts it between two good ones, so both the item before it and the one after it must
        // survive.
        const QByteArray badKind = R"({"id":"x","title":"X","subtitle":"","kind":"episode","artSeed":1})";
        QTest::newRow("featured item of unknown kind")
            << R"({"sliders":[],"sections":[],"history":[],"trending":[],"featured":[)" + kSong + "," + badKind +
                   "," + kMovie + "]}"
            << QStringList{"s1", "m1"};
        QTest::newRow("trending element not an object")
            << R"({"sliders":[],"sections":[],"history":[],"featured":[],"trending":[42,)" + kMovie + "]}"
            << QStringList{"m1"};
        // The loss is as large as the element that fails. A section without a title goes with the
        // good song inside it, while in the next row only the bad item is lost and its section
        // stays.
        QTest::newRow("section without title")
            << R"({"sliders":[],"history":[],"featured":[],"trending":[],"sections":[{"id":"a","items":[)" + kSong +
                   R"(]},{"id":"b","title":"B","items":[)" + kMovie + "]}]}"
            << QStringList{"m1"};
        QTest::newRow("item inside a section")
            << R"({"sliders":[],"history":[],"featured":[],"trending":[],"sections":[{"title":"A","items":[)" +
                   kSong + R"(,{"id":"y"}]}]})"
            << QStringList{"s1"};
        // Progress given as text spoils the entry, but the whole number 1 in the second entry is
        // accepted.
        QTest::newRow("history entry with text progress")
            << R"({"sliders":[],"sections":[],"featured":[],"trending":[],"history":[{"item":)" + kSong +
                   R"(,"progress":"half"},{"item":)" + kMovie + R"(,"progress":1}]})"
            << QStringList{"m1"};
        QTest::newRow("slider without eyebrow")
            << QByteArray(R"({"sections":[],"history":[],"featured":[],"trending":[],"sliders":[{"title":"T",)"
                          R"("subtitle":"","artSeed":1},{"eyebrow":"E","title":"T","subtitle":"","artSeed":1,)"
                          R"("itemId":"s1"}]})")
            << QStringList{"s1"};
    }
    void dropsOneMalformedElement()
    {
        QFETCH(QByteArray, feedText);
        QFETCH(QStringList, keptIds);
        // Must be set before the feed is read. Qt Test also fails the test if the announced
        // message never comes, so this proves that the drop was reported.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^dropped element \\d+ of "));
        const HomeFeed feed = HomeFeed::fromJson(parsedObject(feedText));
        // The ids from the different lists are gathered into one, in the fixed order of the loops
        // below, so a single column of expected ids serves each row whichever list it spoils.
        QStringList ids;
        for (const auto &item : feed.featured() + feed.trending())
            ids << item.id();
        for (const auto &section : feed.sections())
            for (const auto &item : section.items())
                ids << item.id();
        for (const auto &entry : feed.history())
            ids << entry.item().id();
        for (const auto &slide : feed.sliders())
            ids << slide.itemId().value_or(QString());
        QCOMPARE(ids, keptIds);
    }

    void sectionIdDefaultsToEmpty()
    {
        const MediaSection section =
            MediaSection::fromJson(parsedObject(R"({"title":"Rail","items":[)" + kMovie + "," + kSong + "]}"));
        // Of the two keys only "items" is required. A missing id is read as an empty text and is
        // written back as one, while a missing list of items throws.
        QCOMPARE(section.id(), QString(""));
        QCOMPARE(section.toJson().value("id"), QJsonValue(""));
        QCOMPARE(section.shape(), MediaShape::poster); // decided by the first item
        // With no first item to decide, the shape falls back to square.
        QCOMPARE(MediaSection("r", "Empty", {}).shape(), MediaShape::square);
        QVERIFY_THROWS_EXCEPTION(FormatException, MediaSection::fromJson(parsedObject(R"({"title":"Rail"})")));
    }

    void historyProgressReadsAsDouble()
    {
        const HistoryEntry entry = HistoryEntry::fromJson(parsedObject(R"({"item":)" + kSong + R"(,"progress":1})"));
        QCOMPARE(entry.progress(), 1.0);
        QCOMPARE(entry.item().id(), "s1");
        // Read on its own, an entry without progress throws. It is the feed's list reading that
        // turns a bad entry into a dropped element.
        QVERIFY_THROWS_EXCEPTION(FormatException, HistoryEntry::fromJson(parsedObject(R"({"item":)" + kSong + "}")));
    }

    void episodeMarksAreWrittenOnlyWhenPresent_data()
    {
        QTest::addColumn<QByteArray>("marks");
        QTest::addColumn<QStringList>("markKeys");
        QTest::newRow("no marks") << QByteArray() << QStringList{};
        // An intro may start at the very beginning. Zero must count as a mark that is present, so
        // a test for a non-zero value when writing would lose this one.
        QTest::newRow("intro starting at zero") << QByteArray(R"(,"introStartMs":0)") << QStringList{"introStartMs"};
        QTest::newRow("all marks") << QByteArray(R"(,"introStartMs":1000,"introEndMs":61000,"recapEndMs":30000)")
                                   << QStringList{"introEndMs", "introStartMs", "recapEndMs"};
    }
    void episodeMarksAreWrittenOnlyWhenPresent()
    {
        QFETCH(QByteArray, marks);
        QFETCH(QStringList, markKeys);
        QByteArray text = kEpisode;
        // Puts the marks before the closing brace. They bring their own leading comma, so an empty
        // value leaves the text valid.
        text.insert(text.size() - 1, marks);
        const QJsonObject json = parsedObject(text);
        const Episode episode = Episode::fromJson(json);
        const QJsonObject written = episode.toJson();
        // Comparing the whole object also shows that absent marks do not come back as null or
        // zero.
        QCOMPARE(written, json);
        QStringList writtenMarks = written.keys().filter(QRegularExpression("^(intro|recap)"));
        QCOMPARE(writtenMarks, markKeys);
        QCOMPARE(Episode::fromJson(written), episode);
    }

    void episodeWritesWholeMilliseconds()
    {
        // Lengths are cut to whole milliseconds, not rounded: 1,500,900 microseconds are 1500.9 ms
        // and are written as 1500, and 61,000,999 become 61000.
        Episode::Fields fields{
            .id = "e1",
            .seasonNumber = 2,
            .episodeNumber = 3,
            .title = "T",
            .duration = 1'500'900us,
            .source = MediaSource(std::nullopt, std::nullopt, 1'500'900us),
            .introEnd = 61'000'999us,
        };
        const QJsonObject json = Episode(fields).toJson();
        QCOMPARE(json.value("durationMs"), QJsonValue(1500));
        QCOMPARE(json.value("introEndMs"), QJsonValue(61000));
    }

    // Times are held as microseconds: a millisecond count beyond that range is malformed.
    void episodeRejectsTimesBeyondRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("milliseconds");
        // These counts fit a qint64 as milliseconds but no longer do when multiplied by 1000:
        // 10^17 ms would be 10^20 microseconds, and the limit is about 9.2 x 10^18. The range has
        // to be checked before the conversion, on the negative side too.
        QTest::newRow("duration") << "durationMs" << qint64(100'000'000'000'000'000);
        QTest::newRow("negative intro start") << "introStartMs" << qint64(-100'000'000'000'000'000);
        QTest::newRow("recap end") << "recapEndMs" << qint64(9'000'000'000'000'000'000);
    }
    void episodeRejectsTimesBeyondRange()
    {
        QFETCH(QString, key);
        QFETCH(qint64, milliseconds);
        QJsonObject json = parsedObject(kEpisode);
        // Replaces the valid duration or adds a mark, depending on the row; the rest of the
        // episode stays good, so only this value can cause the exception.
        json.insert(key, milliseconds);
        QVERIFY_THROWS_EXCEPTION(FormatException, Episode::fromJson(json));
    }

    void seasonsKeepGoodEpisodes()
    {
        const Season season(1, {sampleEpisode("e1", 1), sampleEpisode("e2", 2)});
        QCOMPARE(Season::fromJson(season.toJson()), season);
        QCOMPARE(SeriesDetail("se1", {season}), SeriesDetail("se1", {Season::fromJson(season.toJson())}));

        QJsonObject json = season.toJson();
        QJsonArray episodes = json.value("episodes").toArray();
        // The broken episode goes between the two good ones. The message therefore names element
        // 1, its position in the JSON list, and the season read back must equal the one without
        // it.
        episodes.insert(1, QJsonObject{{"id", "broken"}});
        json.insert("episodes", episodes);
        QTest::ignoreMessage(QtDebugMsg, R"(dropped element 1 of "episodes": "seasonNumber" is missing)");
        QCOMPARE(Season::fromJson(json), season);

        // A season's own number is required, so here the whole season is refused instead of one
        // element being dropped.
        json.remove("number");
        QVERIFY_THROWS_EXCEPTION(FormatException, Season::fromJson(json));
    }
};

QTEST_GUILESS_MAIN(HomeFeedTest)
#include "tst_home_feed.moc"

/*
 * Tests the catalogue's value types: how media items, their sources and ratings, artist profiles,
 * album details and lyric lines are read, written, compared, hashed or copied. The data-driven
 * JSON tests mostly change one key of a minimal song and check the outcome, while tests of whole
 * records start from the minimal and full fixtures. Written JSON is compared with an exact
 * expectation, so a field that was not given has to stay absent instead of turning into null or a
 * default.
 */
#include "base/AppException.h"
#include "CatalogueFixtures.h"
#include "core/models/AlbumDetail.h"
#include "core/models/ArtistProfile.h"
#include "core/models/LyricLine.h"
#include "core/models/MediaItem.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The JSON of a song with only the required keys, plus the given keys.
QJsonObject songJson(const QJsonObject &extra = {})
{
    QJsonObject json{{"id", "s1"}, {"title", "Song"}, {"subtitle", "Artist"}, {"kind", "song"}, {"artSeed", 3}};
    // Inserting under a key that exists replaces its value, so a caller can also override a
    // required key, as premiumFlagHasThreeStates does with "kind".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// Parses any JSON value, bare ones such as null or 1.5 included. QJsonDocument takes only an
// object or an array at the top level, hence the brackets. Text that does not parse gives an
// undefined value.
QJsonValue parsed(const char *jsonText)
{
    return QJsonDocument::fromJson(QByteArray("[") + jsonText + "]").array().at(0);
}

}

class MediaItemTest : public QObject {
    Q_OBJECT
private slots:
    void kindNamesAndShapes_data()
    {
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<MediaShape>("shape");
        QTest::newRow("song") << MediaKind::song << "song" << MediaShape::square;
        QTest::newRow("album") << MediaKind::album << "album" << MediaShape::square;
        QTest::newRow("movie") << MediaKind::movie << "movie" << MediaShape::poster;
        QTest::newRow("series") << MediaKind::series << "series" << MediaShape::poster;
        QTest::newRow("podcast") << MediaKind::podcast << "podcast" << MediaShape::square;
        QTest::newRow("artist") << MediaKind::artist << "artist" << MediaShape::circle;
    }
    void kindNamesAndShapes()
    {
        QFETCH(MediaKind, kind);
        QFETCH(QString, name);
        QFETCH(MediaShape, shape);
        QCOMPARE(mediaKindName(kind), name);
        QCOMPARE(mediaKindFromName(name), kind);
        // Qualified because the local variable shape hides the function of that name.
        QCOMPARE(zel::shape(kind), shape);
        QCOMPARE(test::minimalItem("x", kind).shape(), shape);
        // An episode is not a kind of its own: it is a podcast item with isPodcastEpisode set.
        QCOMPARE(mediaKindFromName(u"episode"), std::nullopt);
        // The lookup is case-sensitive, so "SONG" names no kind.
        QCOMPARE(mediaKindFromName(name.toUpper()), std::nullopt);
    }

    void roundTripsThroughJson_data()
    {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("required fields only")
            << test::minimalItem("s1") << QStringList{"artSeed", "id", "kind", "subtitle", "title"};
        // The 25 keys of a full item. A field added to the JSON needs its key here and a value in
        // the full fixture, or this row fails.
        QStringList all{"id",          "title",         "subtitle",      "kind",       "artSeed",     "source",
                        "genre",       "year",          "rating",        "artistId",   "albumId",     "description",
                        "advisories",  "trailerSource", "isExplicit",    "premiumFlag", "artworkUrl", "backdropUrl",
                        "contentRating", "artist_name", "album_name",    "favoriteRefId", "views",    "releasedAt",
                        "isPodcastEpisode"};
        // QJsonObject::keys() returns the keys sorted. The list in the row above is already
        // written in that order.
        all.sort();
        QTest::newRow("every field") << test::fullItem("m1") << all;
    }
    void roundTripsThroughJson()
    {
        QFETCH(MediaItem, item);
        QFETCH(QStringList, keys);
        const QJsonObject json = item.toJson();
        // Comparing the keys first shows an unset field that was written as null or as a default,
        // which the comparison of items below could miss.
        QCOMPARE(json.keys(), keys);
        // Through text too, as the stores keep it.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
        const MediaItem back = MediaItem::fromJson(reread);
        QCOMPARE(back, item);
        // Equal items must hash alike, or a QHash or QSet would not find an item again after it
        // was stored and reread.
        QCOMPARE(qHash(back), qHash(item));
        QCOMPARE(back.toJson(), json);
    }

    // With no flag the kind decides: movies and series are premium, songs and podcasts are not. A
    // flag of true or false overrides the kind, and null counts as no flag.
    void premiumFlagHasThreeStates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("premiumFlag");
        QTest::addColumn<bool>("isPremium");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("movie, no flag") << "movie" << absent << true;
        QTest::newRow("series, no flag") << "series" << absent << true;
        QTest::newRow("song, no flag") << "song" << absent << false;
        QTest::newRow("podcast, null flag") << "podcast" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("movie, flag false") << "movie" << QJsonValue(false) << false;
        QTest::newRow("song, flag true") << "song" << QJsonValue(true) << true;
    }
    void premiumFlagHasThreeStates()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonValue, premiumFlag);
        QFETCH(bool, isPremium);
        QJsonObject json = songJson({{"kind", kind}});
        // Undefined stands for a key that was not sent. Null is inserted, because it has to be
        // read like a missing flag.
        if (!premiumFlag.isUndefined())
            json.insert("premiumFlag", premiumFlag);
        const MediaItem item = MediaItem::fromJson(json);
        QCOMPARE(item.isPremium(), isPremium);
        // A flag that was sent is written back, false included; none stays none.
        const bool sent = premiumFlag.isBool();
        // For the null row this expects no key: null is not written back.
        QCOMPARE(item.toJson().contains("premiumFlag"), sent);
        if (sent)
            QCOMPARE(item.toJson().value("premiumFlag"), premiumFlag);
    }

    // Odd but accepted input: a row gives one key a value and states what toJson writes for it
    // afterwards. An undefined expectation means that the key must not be written.
    void readsLooseValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("written");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("integer rating") << "rating" << QJsonValue(4) << "rating" << QJsonValue(4.0);
        // Fractions are cut toward zero, not rounded down: 12.9 becomes 12 and -2.5 becomes -2,
        // not -3.
        QTest::newRow("fractional views") << "views" << QJsonValue(12.9) << "views" << QJsonValue(12);
        QTest::newRow("negative fractional views") << "views" << QJsonValue(-2.5) << "views" << QJsonValue(-2);
        // A release date that is not a readable date text is dropped without an error, unlike a
        // text in "year", which rejectsMalformedJson expects to throw.
        QTest::newRow("releasedAt number") << "releasedAt" << QJsonValue(1700000000) << "releasedAt" << absent;
        QTest::newRow("releasedAt garbage") << "releasedAt" << QJsonValue("next friday") << "releasedAt" << absent;
        // The offset is kept as sent instead of being converted to UTC; only the milliseconds are
        // added.
        QTest::newRow("releasedAt with offset")
            << "releasedAt" << QJsonValue("2024-03-01T10:00:00+03:30") << "releasedAt"
            << QJsonValue("2024-03-01T10:00:00.000+03:30");
        QTest::newRow("null optional text") << "genre" << QJsonValue(QJsonValue::Null) << "genre" << absent;
        QTest::newRow("null advisories") << "advisories" << QJsonValue(QJsonValue::Null) << "advisories" << absent;
        // An empty list and a missing one are written alike, so they cannot be told apart after a
        // round trip.
        QTest::newRow("empty advisories") << "advisories" << QJsonValue(QJsonArray()) << "advisories" << absent;
        // False is the default here and is left out, whereas a premiumFlag of false is written
        // because it differs from no flag.
        QTest::newRow("explicit false") << "isExplicit" << QJsonValue(false) << "isExplicit" << absent;
        QTest::newRow("podcast episode false")
            << "isPodcastEpisode" << QJsonValue(false) << "isPodcastEpisode" << absent;
    }
    void readsLooseValues()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, field);
        QFETCH(QJsonValue, written);
        const QJsonObject json = MediaItem::fromJson(songJson({{key, value}})).toJson();
        // value() gives undefined for a missing key, which is how the rows expecting no key are
        // matched.
        QCOMPARE(json.value(field), written);
        // isDouble() holds for whole numbers too, so the types of the converted values are
        // compared as well, to notice a number held in a different form from the expected one.
        if (written.isDouble())
            QCOMPARE(json.value(field).toVariant().typeId(), written.toVariant().typeId());
    }

    void readsContentRating_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<ContentRating>("rating");
        QTest::newRow("empty object") << "{}" << ContentRating();
        QTest::newRow("every key")
            << R"({"is_for_kids":true,"is_adult_only":false,"age_rating":7,"rating_label":"G",)"
               R"("content_advisory":["mild peril"]})"
            << ContentRating(true, false, 7, QStringLiteral("G"), QStringList{"mild peril"});
        // Elements that are not text are turned into text here, null included. The item's own
        // "advisories" list is stricter and throws on a number.
        QTest::newRow("advisory numbers become texts")
            << R"({"content_advisory":[12, 3.5, true, null]})"
            << ContentRating(false, false, std::nullopt, std::nullopt, QStringList{"12", "3.5", "true", "null"});
        // A bare text is not taken as a list of one; the rating stays at its defaults.
        QTest::newRow("single advisory text is dropped") << R"({"content_advisory":"violence"})" << ContentRating();
    }
    void readsContentRating()
    {
        QFETCH(QString, jsonText);
        QFETCH(ContentRating, rating);
        const QJsonObject json = parsed(jsonText.toUtf8()).toObject();
        const ContentRating read = ContentRating::fromJson(json);
        QCOMPARE(read, rating);
        // Writing and rereading must lose nothing, even where the first read already changed the
        // input, as with numbers turned into texts.
        QCOMPARE(ContentRating::fromJson(read.toJson()), rating);
        const MediaItem item = MediaItem::fromJson(songJson({{"contentRating", json}}));
        QCOMPARE(item.contentRating(), rating);
    }

    // A row spoils one key of a valid song and gives the exact error text. An empty valueText
    // removes the key.
    void rejectsMalformedJson_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QString>("message");
        QTest::newRow("kind not a kind") << "kind" << R"("episode")" << R"("kind" has no kind named "episode")";
        QTest::newRow("missing id") << "id" << "" << R"("id" is missing)";
        // A null in a required key is reported as missing, just like an absent key.
        QTest::newRow("null title") << "title" << "null" << R"("title" is missing)";
        QTest::newRow("numeric subtitle") << "subtitle" << "5" << R"("subtitle" must be text)";
        QTest::newRow("fractional artSeed") << "artSeed" << "1.5" << R"("artSeed" must be an integer)";
        QTest::newRow("text year") << "year" << R"("1999")" << R"("year" must be an integer)";
        QTest::newRow("text rating") << "rating" << R"("4")" << R"("rating" must be a number)";
        QTest::newRow("advisory not text")
            << "advisories" << R"(["ok", 1])" << R"("advisories" must be a list of texts)";
        QTest::newRow("premiumFlag text") << "premiumFlag" << R"("yes")" << R"("premiumFlag" must be true or false)";
        // Errors inside a nested object name the inner key alone: "durationMs" here, not "source".
        QTest::newRow("source without duration")
            << "source" << R"({"audioUrl":"https://a.example/x"})" << R"("durationMs" is missing)";
        QTest::newRow("source not an object")
            << "source" << R"("https://a.example/x")" << R"("source" must be an object)";
        QTest::newRow("bad source URL")
            << "trailerSource" << R"({"videoUrl":"http://[::1","durationMs":1})" << R"("videoUrl" is not a valid URL)";
        // Held as microseconds, a count this large would overflow.
        QTest::newRow("source duration out of range")
            << "source" << R"({"durationMs":100000000000000000})"
            << R"("durationMs" must be a whole number of milliseconds)";
        QTest::newRow("age rating fraction")
            << "contentRating" << R"({"age_rating":12.5})" << R"("age_rating" must be an integer)";
    }
    void rejectsMalformedJson()
    {
        QFETCH(QString, key);
        QFETCH(QString, valueText);
        QFETCH(QString, message);
        QJsonObject json = songJson();
        if (valueText.isEmpty())
            json.remove(key);
        else
            json.insert(key, parsed(valueText.toUtf8()));
        // Caught by hand because the message is compared too; QVERIFY_THROWS_EXCEPTION checks only
        // the type.
        try {
            MediaItem::fromJson(json);
            QFAIL("fromJson accepted malformed JSON");
        } catch (const FormatException &e) {
            QCOMPARE(e.text(), message);
        }
    }

    void toJsonWithoutSourceKeepsTheTrailer()
    {
        const MediaItem item = test::fullItem("m1");
        const QJsonObject json = item.toJsonWithoutSource();
        QVERIFY(!json.contains("source"));
        QCOMPARE(json.value("trailerSource").toObject(), item.trailerSource()->toJson());
        // Putting the source back must give the full JSON again, which proves that nothing else
        // was left out.
        QJsonObject withSource = json;
        withSource.insert("source", item.source()->toJson());
        QCOMPARE(withSource, item.toJson());
    }

    void mediaSourceWritesWholeMilliseconds_data()
    {
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<qint64>("durationMs");
        // 1500900 microseconds are 1500.9 ms and are written as 1500; rounding would give 1501.
        QTest::newRow("fraction cut off") << qint64(1'500'900) << qint64(1500);
        QTest::newRow("exact") << qint64(2'000'000) << qint64(2000);
        QTest::newRow("below one millisecond") << qint64(999) << qint64(0);
    }
    void mediaSourceWritesWholeMilliseconds()
    {
        QFETCH(qint64, microseconds);
        QFETCH(qint64, durationMs);
        const MediaSource source(QUrl("https://a.example/x.mp3?sig=a%2Fb"), std::nullopt,
                                 std::chrono::microseconds(microseconds));
        const QJsonObject json = source.toJson();
        // The encoded slash in the query must come out as %2F, since decoding it would change the
        // address. The absent video URL gets no key. The extra parentheses keep the commas inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(json, (QJsonObject{{"audioUrl", "https://a.example/x.mp3?sig=a%2Fb"}, {"durationMs", durationMs}}));
        const MediaSource back = MediaSource::fromJson(json);
        // Compared with the written milliseconds and not with the source's duration, because the
        // cut-off fraction cannot come back.
        QCOMPARE(back.duration(), std::chrono::milliseconds(durationMs));
        QCOMPARE(back.audioUrl(), source.audioUrl());
        QCOMPARE(back.videoUrl(), std::nullopt);

        // An empty address is present, not absent: it is read without an error and written back as
        // "". A malformed address throws instead, as rejectsMalformedJson checks.
        const QJsonObject emptyAddress{{"videoUrl", ""}, {"durationMs", 1}};
        QCOMPARE(MediaSource::fromJson(emptyAddress).toJson(), emptyAddress);
    }

    void copyWithReplacesOnlyGivenFields()
    {
        const MediaItem original = test::fullItem("m1");
        const MediaSource otherSource(std::nullopt, QUrl("https://b.example/v.m3u8"), 1s);

        const MediaItem unchanged = original.copyWith({});
        QCOMPARE(unchanged, original);

        // Designated initializers must follow the order in which the fields are declared, so a new
        // one has to be put in its place.
        const MediaItem changed = original.copyWith(
            {.artworkUrl = "https://img.example/new.jpg", .premiumFlag = true, .source = otherSource});
        QCOMPARE(changed.artworkUrl(), "https://img.example/new.jpg");
        QCOMPARE(changed.premiumFlag(), true);
        QCOMPARE(changed.source(), otherSource);
        QCOMPARE(changed.backdropUrl(), original.backdropUrl());
        // The copy must not write through to the item it came from.
        QCOMPARE(original.artworkUrl(), "https://img.example/a.jpg");
        QVERIFY(changed != original);
        // Setting the three fields back must give an equal item, so the first copy changed nothing
        // besides them.
        QCOMPARE(changed.copyWith({.artworkUrl = original.artworkUrl(), .premiumFlag = false,
                                   .source = original.source()}),
                 original);

        // Absent arguments cannot clear a field.
        const MediaItem bare = test::minimalItem("s1");
        // An empty optional means "keep the value", so the second call leaves "b" in place.
        QCOMPARE(bare.copyWith({.backdropUrl = "b"}).copyWith({.backdropUrl = std::nullopt}).backdropUrl(), "b");
    }

    void equalityCoversEveryField()
    {
        const MediaItem item = test::fullItem("m1");
        const MediaItem twin = test::fullItem("m1"); // built separately: no shared record
        QCOMPARE(twin, item);
        // Hashes are comparable only under the same seed; 11 checks a seed other than the default.
        QCOMPARE(qHash(twin, 11), qHash(item, 11));

        // Each case starts again from a copy of the item's own fields, so that a single field
        // differs and must alone make the items unequal.
        MediaItem::Fields fields = item.fields();
        fields.advisories = {"language", "violence"}; // same elements, other order
        QVERIFY(MediaItem(fields) != item);
        fields = item.fields();
        fields.contentRating = ContentRating(false, true, 18, QStringLiteral("R"), QStringList{});
        QVERIFY(MediaItem(fields) != item);
        fields = item.fields();
        fields.premiumFlag = std::nullopt;
        QVERIFY(MediaItem(fields) != item);
        // Unequal items may share a hash in general. This pair must not, which shows that the flag
        // takes part in the hash.
        QVERIFY(qHash(MediaItem(fields)) != qHash(item));
        fields = item.fields();
        // One millisecond is the smallest step a QDateTime holds.
        fields.releasedAt = item.releasedAt()->addMSecs(1);
        QVERIFY(MediaItem(fields) != item);
    }

    // An item must stay usable after std::move. A default move of a shared pointer would leave
    // null behind, and id() could then not be read.
    void movedFromItemStaysValid()
    {
        MediaItem item = test::minimalItem("s1");
        const MediaItem taken = std::move(item);
        QCOMPARE(item.id(), "s1"); // NOLINT(bugprone-use-after-move): moves copy on purpose
        QCOMPARE(taken, item);
    }

    void artistProfileRoundTripsAndRequiresEveryKey()
    {
        // Five billion does not fit in 32 bits, so the count has to stay 64-bit through JSON.
        const ArtistProfile profile("ar1", "Bio", 5'000'000'000, {"s1", "s2"}, {"al1"});
        const QJsonObject json = profile.toJson();
        QCOMPARE(ArtistProfile::fromJson(json), profile);
        QCOMPARE(qHash(ArtistProfile::fromJson(json)), qHash(profile));
        // No key has a default here, unlike the optional keys of a media item: leaving out any one
        // of them must throw.
        for (const QString &key : json.keys()) {
            QJsonObject missing = json;
            missing.remove(key);
            QVERIFY_THROWS_EXCEPTION(FormatException, ArtistProfile::fromJson(missing));
        }
        QJsonObject badElement = json;
        // A number among the ids is refused, not turned into the text "2" as a content advisory
        // would be.
        badElement.insert("topSongIds", QJsonArray{"s1", 2});
        QVERIFY_THROWS_EXCEPTION(FormatException, ArtistProfile::fromJson(badElement));
    }

    void smallRecordsCompareByValue()
    {
        QCOMPARE(AlbumDetail("al1", {"t1", "t2"}), AlbumDetail("al1", {"t1", "t2"}));
        // The order of the tracks is part of the value.
        QVERIFY(AlbumDetail("al1", {"t1", "t2"}) != AlbumDetail("al1", {"t2", "t1"}));
        // 1500 ms and 1500000 microseconds are the same time, so the unit used to build a line
        // must not matter.
        QCOMPARE(LyricLine(1500ms, "la"), LyricLine(1500000us, "la"));
        QVERIFY(LyricLine(1500ms, "la") != LyricLine(1501ms, "la"));
    }
};

QTEST_GUILESS_MAIN(MediaItemTest)
#include "tst_media_item.moc"

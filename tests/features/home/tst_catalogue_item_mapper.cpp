/*
 * Checks how catalogue JSON becomes media items, mostly through tables of input and expected
 * outcome. Each row's JSON goes through the mapper, and the result is flattened to a short string,
 * a maturity word or a list of ids that can be compared directly. A FormatException counts as the
 * outcome "fails", so tolerated and rejected input sit in the same table. Together the rows fix
 * which fields are lenient, which reject a wrong type, and how one bad element affects a whole
 * list.
 */
#include "base/AppException.h"
#include "core/utils/StableHash.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/home/data/CatalogueItemMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;

namespace {

// Text that doesn't parse to an object gives an empty object, not an error, so a typo in a literal
// would show up as an item with default values.
QJsonObject objectOf(const char *json) { return QJsonDocument::fromJson(json).object(); }

// What a mapped entry looks like, in a form a table can hold.
QString describe(const MediaItem &item)
{
    // Id and kind are printed even when the id is empty, which is why some expected strings begin
    // with a space, as in " song".
    QStringList parts{item.id(), mediaKindName(item.kind())};
    if (item.isPodcastEpisode())
        parts << QStringLiteral("episode");
    if (const auto &source = item.source()) {
        // The prefix records which kind of URL the mapper chose, so a row fails if a movie stream
        // ends up as audio or the other way round.
        parts << (source->videoUrl() ? QStringLiteral("video=") + source->videoUrl()->toString()
                                     : QStringLiteral("audio=") + source->audioUrl()->toString());
        parts << QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(source->duration()).count()) + "ms";
    }
    // From here on a part appears only if its optional holds a value. The order is fixed, and
    // expected strings must follow it: album, artist, premium, art, by, views, released.
    if (item.albumId())
        parts << QStringLiteral("album=") + *item.albumId();
    if (item.artistId())
        parts << QStringLiteral("artist=") + *item.artistId();
    // Tests presence, not truth: a flag of false prints "premium=false", while a missing flag
    // prints nothing.
    if (item.premiumFlag())
        parts << QStringLiteral("premium=") + (*item.premiumFlag() ? "true" : "false");
    if (item.artworkUrl())
        parts << QStringLiteral("art=") + *item.artworkUrl();
    if (item.artistName())
        parts << QStringLiteral("by=") + *item.artistName();
    if (item.views())
        parts << QStringLiteral("views=") + QString::number(*item.views());
    // Converting to UTC makes the expected text independent of the time zone of the machine
    // running the test.
    if (item.releasedAt())
        parts << QStringLiteral("released=") + item.releasedAt()->toUTC().toString(Qt::ISODate);
    return parts.join(u' ');
}

}

class CatalogueItemMapperTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with mapsEntries() by the "_data" suffix and runs that method once per
    // row; the column names and types must match its QFETCH lines.
    void mapsEntries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // describe() of the item, or "fails"

        QTest::newRow("empty object is a song") << QByteArray("{}") << " song";
        QTest::newRow("ref id when id is null") << QByteArray(R"({"id":null,"ref_id":"r1"})") << "r1 song";
        QTest::newRow("id wins over ref id") << QByteArray(R"({"id":"i1","ref_id":"r1"})") << "i1 song";
        QTest::newRow("empty id stays") << QByteArray(R"({"id":"","ref_id":"r1"})") << " song";
        // The meaning of parent_id depends on the kind: an album takes it as its artist, a song as
        // its album, and a playlist, which maps to the album kind, drops it.
        QTest::newRow("playlist drops its parent")
            << QByteArray(R"({"id":"p","content_type":"playlist","parent_id":"x"})") << "p album";
        QTest::newRow("song keeps its album")
            << QByteArray(R"({"id":"s","parent_id":"al"})") << "s song album=al";
        QTest::newRow("album keeps its artist")
            << QByteArray(R"({"id":"a","content_type":"album","parent_id":"ar"})") << "a album artist=ar";
        // The kind key is consulted because "show" isn't a recognised content_type; if neither is
        // recognised, the item becomes a song.
        QTest::newRow("unknown type falls back to kind")
            << QByteArray(R"({"id":"x","content_type":"show","kind":"series"})") << "x series";
        QTest::newRow("unknown type and kind is a song")
            << QByteArray(R"({"id":"x","content_type":"show","kind":"thing"})") << "x song";
        QTest::newRow("type match is case-sensitive")
            << QByteArray(R"({"id":"x","content_type":"Movie"})") << "x song";
        // Here kind beats a valid content_type: the movie type would give a video source, but the
        // episode must play as audio. The "\/" is plain JSON escaping for "/".
        QTest::newRow("podcast episode of a movie plays audio")
            << QByteArray(R"({"id":"e","content_type":"movie","kind":"podcast_episode","stream_url":"https:\/\/cdn/e.mp3"})")
            << "e podcast episode audio=https://cdn/e.mp3 0ms";
        // Fractions are cut, not rounded: 1234.9 becomes 1234 ms.
        QTest::newRow("movie video with truncated duration")
            << QByteArray(R"({"id":"m","content_type":"movie","stream_url":"https:\/\/cdn/m.m3u8","duration_ms":1234.9})")
            << "m movie video=https://cdn/m.m3u8 1234ms";
        QTest::newRow("text duration counts as none")
            << QByteArray(R"({"id":"m","content_type":"movie","stream_url":"https:\/\/cdn/m","duration_ms":"9"})")
            << "m movie video=https://cdn/m 0ms";
        // 1e300 fits no integer type, so the duration falls back to 0 and the item survives,
        // unlike an overflowing view count further down, which rejects the entry.
        QTest::newRow("overflowing duration counts as none")
            << QByteArray(R"({"id":"m","stream_url":"https:\/\/cdn/m","duration_ms":1e300})") << "m song audio=https://cdn/m 0ms";
        // Without a stream there is no source to hold a duration, so the 5 ms vanish as well.
        QTest::newRow("empty stream gives no source")
            << QByteArray(R"({"id":"s","stream_url":"","duration_ms":5})") << "s song";
        QTest::newRow("empty and numeric artwork count as none")
            << QByteArray(R"({"id":"s","artwork_url":"","backdrop_url":5,"artist_name":7})") << "s song";
        QTest::newRow("display fields")
            << QByteArray(R"({"id":"s","artwork_url":"https:\/\/img/a.jpg","artist_name":"Mina","is_premium":false})")
            << "s song premium=false art=https://img/a.jpg by=Mina";
        QTest::newRow("fractional views truncated") << QByteArray(R"({"id":"s","views":41.7})") << "s song views=41";
        // A date without a time is read as midnight UTC, not local midnight.
        QTest::newRow("plain release date")
            << QByteArray(R"({"id":"s","released_at":"2024-03-05"})") << "s song released=2024-03-05T00:00:00Z";
        // 10:00 at +02:00 is 08:00 UTC.
        QTest::newRow("release date-time with zone")
            << QByteArray(R"({"id":"s","released_at":"2024-03-05T10:00:00+02:00"})") << "s song released=2024-03-05T08:00:00Z";
        QTest::newRow("release word is none") << QByteArray(R"({"id":"s","released_at":"soon"})") << "s song";
        // From here on a wrong type rejects the whole entry. Views, id, premium flag and title are
        // strict, whereas artwork, artist name and duration above are merely treated as absent.
        QTest::newRow("views as text fails") << QByteArray(R"({"id":"s","views":"12"})") << "fails";
        QTest::newRow("overflowing views fails") << QByteArray(R"({"id":"s","views":1e30})") << "fails";
        QTest::newRow("numeric id fails") << QByteArray(R"({"id":5})") << "fails";
        QTest::newRow("text premium flag fails") << QByteArray(R"({"id":"s","is_premium":"yes"})") << "fails";
        QTest::newRow("numeric title fails") << QByteArray(R"({"id":"s","title":1})") << "fails";
    }

    void mapsEntries()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        try {
            // A row expecting "fails" also fails if nothing is thrown, because a description has
            // at least an id and a kind joined by a space and can't equal that word.
            QCOMPARE(describe(mediaItemFromJson(QJsonDocument::fromJson(json).object())), expected);
        } catch (const FormatException &) {
            QCOMPARE(QStringLiteral("fails"), expected);
        }
    }

    void anEmptyEntryHasDefaultsAndTheSeedOfItsId()
    {
        const MediaItem empty = mediaItemFromJson({});
        QVERIFY(empty.title().isEmpty() && empty.subtitle().isEmpty());
        QVERIFY(!empty.premiumFlag() && !empty.source() && !empty.isExplicit() && empty.advisories().isEmpty());
        QCOMPARE(empty.artSeed(), stableStringHash(u""));
        // The seed is the same in every process: FNV-1a of "sg1", folded.
        QCOMPARE(mediaItemFromJson(objectOf(R"({"id":"sg1"})")).artSeed(), stableStringHash(u"sg1"));
        // A literal and a QString with the same text must hash alike, since callers may pass
        // either form.
        QCOMPARE(stableStringHash(u"sg1"), stableStringHash(QStringLiteral("sg1")));
        // The fold XORs the upper 32 bits into the lower ones: 0xcbf29ce4 ^ 0x84222325 =
        // 0x4fd0bfc1. The mask then keeps 31 bits, so a seed is never negative.
        QCOMPARE(stableStringHash(u""), qint64(0x7fffffff & (0xcbf29ce484222325ULL ^ (0xcbf29ce484222325ULL >> 32))));
    }

    void maturityKeysReachTheProfileFilter_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // "mature", "plain" or "fails"

        QTest::newRow("no maturity keys") << QByteArray(R"({"id":"m","content_type":"movie"})") << "plain";
        QTest::newRow("adult-only rating") << QByteArray(R"({"id":"m","content_rating":{"is_adult_only":true}})") << "mature";
        // An age rating of 18 outweighs the kids flag in the same object.
        QTest::newRow("age 18") << QByteArray(R"({"id":"m","content_rating":{"age_rating":18,"is_for_kids":true}})") << "mature";
        QTest::newRow("for kids") << QByteArray(R"({"id":"m","content_rating":{"is_for_kids":true}})") << "plain";
        QTest::newRow("explicit song") << QByteArray(R"({"id":"s","explicit":true})") << "mature";
        QTest::newRow("advisories") << QByteArray(R"({"id":"m","content_advisory":["violence"]})") << "mature";
        // When a rating object is present it decides alone: the same advisory that makes the row
        // above mature is ignored here.
        QTest::newRow("rating wins over advisories")
            << QByteArray(R"({"id":"m","content_advisory":["violence"],"content_rating":{"is_for_kids":true}})") << "plain";
        // A rating that isn't an object raises an error and isn't taken as missing, so a malformed
        // entry can't pass for a plain one.
        QTest::newRow("rating of another type") << QByteArray(R"({"id":"m","content_rating":"R"})") << "fails";
        QTest::newRow("explicit as text") << QByteArray(R"({"id":"s","explicit":"yes"})") << "fails";
    }

    // A kids profile can only leave out what the list entry says is for adults.
    void maturityKeysReachTheProfileFilter()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        try {
            const MediaItem item = mediaItemFromJson(QJsonDocument::fromJson(json).object());
            QCOMPARE(isMatureContent(item) ? QStringLiteral("mature") : QStringLiteral("plain"), expected);
        } catch (const FormatException &) {
            QCOMPARE(QStringLiteral("fails"), expected);
        }
    }

    void listsKeepGoodElementsInOrder_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("ids"); // {"fails"} when the call fails

        // Elements that aren't objects are skipped silently, and the rest keep their order.
        QTest::newRow("mixed elements") << QByteArray(R"([{"id":"a"},null,"text",3,[1],{"id":"b"}])") << QStringList{"a", "b"};
        // The text in views would make this element fail on its own; inside a list it costs only
        // that element.
        QTest::newRow("bad element among good ones")
            << QByteArray(R"([{"id":"a"},{"id":"bad","views":"many"},{"id":"c"}])") << QStringList{"a", "c"};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
        // Only null or a missing value counts as an empty list; any other type that isn't an array
        // makes the whole call fail.
        QTest::newRow("object in place of the list") << QByteArray(R"({"id":"a"})") << QStringList{"fails"};
        QTest::newRow("text in place of the list") << QByteArray(R"("a")") << QStringList{"fails"};
    }

    void listsKeepGoodElementsInOrder()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, ids);
        // A QJsonDocument holds only an object or an array at the top, so the raw value is wrapped
        // under a key first: null becomes {"v":null} and is then read back as a value.
        const QJsonValue value = QJsonDocument::fromJson("{\"v\":" + raw + "}").object().value("v");
        try {
            QStringList mapped;
            for (const MediaItem &item : mediaItemListFromJson(value))
                mapped << item.id();
            QCOMPARE(mapped, ids);
        } catch (const FormatException &) {
            QCOMPARE(ids, QStringList{"fails"});
        }
        // Undefined is what QJsonObject::value() returns for an absent key, so a response without
        // the list maps to no items.
        QVERIFY(mediaItemListFromJson(QJsonValue(QJsonValue::Undefined)).isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// meta-object code to be compiled.
QTEST_MAIN(CatalogueItemMapperTest)
#include "tst_catalogue_item_mapper.moc"

/*
 * Checks that the detail bundles, each a main title with its related lists, survive the trip to
 * JSON and back, and how they treat JSON that is incomplete or wrong. Two templates carry the
 * work: checkRoundTrip compares a bundle with its own reread copy, and readFails tells whether
 * reading ends in a FormatException. Together the tests draw the line between lists that may be
 * missing or misshapen and parts whose absence or wrong type makes the whole read fail.
 */
#include "base/AppException.h"
#include "CatalogueFixtures.h"
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "core/models/details/TrackBundle.h"

#include <QJsonArray>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using test::fullItem;
using test::minimalItem;

namespace {

Season oneSeason()
{
    // The intro starts at 0s, so the round trip also covers a zero duration.
    return Season(1, {Episode(Episode::Fields{
                         .id = QStringLiteral("e1"),
                         .seasonNumber = 1,
                         .episodeNumber = 1,
                         .title = QStringLiteral("Pilot"),
                         .duration = 44min,
                         .source = MediaSource(std::nullopt, QUrl(QStringLiteral("https://media.example/e1.mp4")), 44min),
                         .introStart = 0s,
                         .introEnd = 30s,
                     })});
}

template<typename Bundle>
void checkRoundTrip(const Bundle &bundle)
{
    // A mismatch returns from this helper only. QTest marks the slot as failed, but the calls
    // after it still run.
    QCOMPARE(Bundle::fromJson(bundle.toJson()), bundle);
}

template<typename Bundle>
bool readFails(const QJsonObject &json)
{
    try {
        Bundle::fromJson(json);
    } catch (const FormatException &) {
        // Only FormatException counts as a refused read. Another kind of exception would escape
        // and fail the test.
        return true;
    }
    return false;
}

}

class DetailBundlesTest : public QObject {
    Q_OBJECT
private slots:
    void everyBundleReadsBackWhatItWrote()
    {
        // Full and minimal items are mixed, so the bundles are checked with optional item fields
        // both set and unset.
        const MediaItem song = fullItem(QStringLiteral("sg1"), MediaKind::song);
        const MediaItem artist = minimalItem(QStringLiteral("ar1"), MediaKind::artist);
        const MediaItem album = minimalItem(QStringLiteral("al1"), MediaKind::album);
        checkRoundTrip(AlbumBundle{album, {song, minimalItem(QStringLiteral("sg2"))}, artist});
        checkRoundTrip(TrackBundle{song, {song}, {minimalItem(QStringLiteral("sg3"))}, {album}, artist});
        ArtistFacts facts;
        // One genre is enough to make the facts non-empty; empty facts would not be written, as
        // the next test shows.
        facts.genres = {QStringLiteral("pop")};
        checkRoundTrip(ArtistBundle{artist,
                                    ArtistProfile(QStringLiteral("ar1"), QStringLiteral("Bio"), 12,
                                                  {QStringLiteral("sg1")}, {QStringLiteral("al1")}),
                                    {song},
                                    {album},
                                    facts});
        checkRoundTrip(SeriesBundle{fullItem(QStringLiteral("sr1"), MediaKind::series), {oneSeason()}});
        checkRoundTrip(PodcastBundle{minimalItem(QStringLiteral("pc1"), MediaKind::podcast),
                                     {minimalItem(QStringLiteral("pc2"), MediaKind::podcast)},
                                     {song}});
    }

    void optionalPartsAreLeftOutWhenAbsent()
    {
        const AlbumBundle album{minimalItem(QStringLiteral("al1"), MediaKind::album), {}, std::nullopt};
        // The key itself must be missing, not present with a null value.
        QVERIFY(!album.toJson().contains(QLatin1String("artist")));
        checkRoundTrip(album);
        const ArtistBundle artist{minimalItem(QStringLiteral("ar1"), MediaKind::artist), std::nullopt, {}, {}, {}};
        // Facts are a plain value and not an optional, so being empty is what counts as absent
        // here.
        QVERIFY(!artist.toJson().contains(QLatin1String("facts")));
        QVERIFY(!artist.toJson().contains(QLatin1String("profile")));
        checkRoundTrip(artist);
    }

    void itemListsReadLeniently()
    {
        QJsonObject json = TrackBundle{minimalItem(QStringLiteral("sg1")), {}, {}, {}, std::nullopt}.toJson();
        // Starting from valid JSON, each list is spoiled in its own way: a single object is read
        // as a list of one, while text or a missing key gives an empty list.
        json.insert(QStringLiteral("moreByArtist"), minimalItem(QStringLiteral("sg2")).toJson());
        json.insert(QStringLiteral("artistAlbums"), QStringLiteral("not a list"));
        json.remove(QStringLiteral("albumTracklist"));
        const TrackBundle bundle = TrackBundle::fromJson(json);
        QCOMPARE(bundle.moreByArtist, QList<MediaItem>{minimalItem(QStringLiteral("sg2"))});
        QVERIFY(bundle.artistAlbums.isEmpty());
        QVERIFY(bundle.albumTracklist.isEmpty());

        QJsonObject podcast = PodcastBundle{minimalItem(QStringLiteral("pc1"), MediaKind::podcast), {}, {}}.toJson();
        podcast.remove(QStringLiteral("episodes"));
        QVERIFY(PodcastBundle::fromJson(podcast).episodes.isEmpty());
    }

    void malformedBundlesFailToRead()
    {
        const QJsonObject podcast = PodcastBundle{minimalItem(QStringLiteral("pc1"), MediaKind::podcast), {}, {}}.toJson();
        // Each case alters one thing in a copy of a valid object, so the failure can come only
        // from that change.
        QJsonObject noMain = podcast;
        noMain.remove(QStringLiteral("podcast"));
        QVERIFY(readFails<PodcastBundle>(noMain));
        QJsonObject nullElement = podcast;
        // Leniency ends at the elements: a list may be missing, but a null inside it is an error
        // and is not skipped.
        nullElement.insert(QStringLiteral("episodes"), QJsonArray{QJsonValue::Null});
        QVERIFY(readFails<PodcastBundle>(nullElement));

        const QJsonObject series = SeriesBundle{minimalItem(QStringLiteral("sr1"), MediaKind::series), {oneSeason()}}.toJson();
        QJsonObject noSeasons = series;
        // Unlike a podcast's episodes, the seasons are required, so a series without the key is
        // refused and not read as empty.
        noSeasons.remove(QStringLiteral("seasons"));
        QVERIFY(readFails<SeriesBundle>(noSeasons));
        QJsonObject nullSeason = series;
        nullSeason.insert(QStringLiteral("seasons"), QJsonArray{QJsonValue::Null});
        QVERIFY(readFails<SeriesBundle>(nullSeason));

        QJsonObject badProfile = ArtistBundle{minimalItem(QStringLiteral("ar1"), MediaKind::artist), std::nullopt, {}, {}, {}}.toJson();
        // A bundle may lack its profile, as the absent case above shows, but one that is present
        // must be an object.
        badProfile.insert(QStringLiteral("profile"), QStringLiteral("text"));
        QVERIFY(readFails<ArtistBundle>(badProfile));
    }
};

QTEST_GUILESS_MAIN(DetailBundlesTest)
#include "tst_detail_bundles.moc"

/*
 * Drives the remote and the sample detail repository and checks them by what they return, what
 * they leave in the app cache and, for the remote one, which requests reach a scripted loopback
 * server. Tests of the remote one script the answers first, run the fetch tasks to their end, then
 * compare results, GET counts and request targets. The cache, the active profile and the
 * connectivity are reached through process-wide setters, so they are installed before the first
 * fetch and unset before the objects behind them die. In the fixture a fake clock ages cache
 * entries without real waiting.
 */
#include "base/AppException.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/sync/OfflineMiss.h"
#include "FakeClock.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/details/data/MissingTitleException.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "SettleWait.h"

#include <QTest>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

// Two usable songs stand around two bad elements, an object with a numeric id and a bare string.
// Whatever reads this body must give exactly s1 and s2, in that order.
const QByteArray kAlbumBody =
    R"({"id":"a1","title":"Album","artist_id":"ar1","artist_name":"Singer",)"
    R"("songs":[{"id":"s1","title":"One"},{"id":7},"junk",{"id":"s2","title":"Two"}]})";

ScriptedResponse ok(const QByteArray &body) { return ScriptedResponse::json(body); }
// The error body is the same for each status, so tests that use it differ by the code alone.
ScriptedResponse failure(int status = 500) { return ScriptedResponse::withStatus(status, R"({"error":"down"})"); }

// Keeps the order of the items, so comparing the result checks the order as well as the
// membership.
QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

// The title repeats the id, and an empty id gives an item with neither, which stands for a title
// that has not loaded.
MediaItem itemOfKind(const QString &id, MediaKind kind)
{
    MediaItem::Fields fields;
    fields.id = id;
    fields.title = id;
    fields.kind = kind;
    return MediaItem(fields);
}

// Own cache, clock, profile and connectivity; the guest viewer with profile p1.
struct RepositoryFixture {
    FakeClock clock;
    LoopbackApi api;
    AppCache cache;
    ValueNotifier<QString> profile{QStringLiteral("p1")};
    ManualConnectivityPort port;
    // Built from `port`, so it has to be declared after it. In the same way `repository` needs
    // `api` above it.
    ConnectivityStatus connectivity{port};
    RemoteDetailRepository repository{api.client};

    RepositoryFixture()
    {
        // The setters get plain addresses and the fixture keeps ownership, so the destructor has
        // to take each address back.
        setAppCache(&cache);
        setActiveProfileIdNotifier(&profile);
        setDemoConnectivity(&connectivity);
        connectivity.attach();
    }
    ~RepositoryFixture()
    {
        // The demo session is shared by the whole process. Left signed in, it would change the
        // viewer part of the cache keys in the tests that follow, which expect "guest:p1|".
        // Logging out comes first, while the cache and the profile are still installed.
        if (demoAuthRepository().currentSession())
            runTask(demoAuthRepository().logout(false));
        // A destructor's body runs before its members are destroyed, so the globals are cleared
        // before they could point at dead objects.
        setDemoConnectivity(nullptr);
        setActiveProfileIdNotifier(nullptr);
        setAppCache(nullptr);
    }
    // Counts by path without the query: a request for "/media/a1?type=album" is counted under
    // "/media/a1".
    int gets(const QByteArray &path) const { return api.server.count(path); }
};

}

// Qt Test runs each private slot as a test of its own. A slot ending in `_data` supplies the rows
// for the slot of the same name and is not run as a test.
class DetailRepositoryTest : public QObject {
    Q_OBJECT
private slots:
    // Fetches one album as a guest and again after signing in. The second fetch must miss the
    // cache, because the viewer is part of the key: "guest:p1|album:a1" first, then the user id
    // followed by ":f:p1|album:a1".
    void entriesAreScopedToTheViewer()
    {
        RepositoryFixture f;
        // A route answers as often as it is asked, which is needed here as two GETs are expected.
        f.api.server.route("/media/a1", [](const RecordedRequest &) { return ok(kAlbumBody); });
        const AlbumBundle bundle = runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1")));
        QCOMPARE(idsOf(bundle.tracklist), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        // The body has no artist object. The artist of the bundle is put together from the flat
        // "artist_id" and "artist_name".
        QVERIFY(bundle.artist && bundle.artist->id() == u"ar1" && bundle.artist->title() == u"Singer");
        QVERIFY(f.cache.details().peek(QStringLiteral("guest:p1|album:a1")));

        const Session session = runTask(demoAuthRepository().login(QStringLiteral("a@example.org"), QStringLiteral("pw")));
        // The guest's entry is still fresh at this point, so an empty peek can only come from the
        // changed viewer, not from age.
        QVERIFY(!f.repository.peekAlbumBundle(QStringLiteral("a1")));
        runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1")));
        QCOMPARE(f.gets("/media/a1"), 2);
        QVERIFY(f.cache.details().peek(session.userId + QStringLiteral(":f:p1|album:a1")));
    }

    // Takes one entry through its life: fresh, it answers without a request; stale, it is hidden
    // from peek and fetch waits for the service; a failed reload throws but leaves it in the
    // cache; the next good answer replaces it.
    void freshIsAnsweredStaleIsAwaitedAndAFailedReloadKeepsTheOldEntry()
    {
        RepositoryFixture f;
        // One queued answer for two fetches: the second fetch has to be served from the cache, and
        // the count of 1 below proves that it was.
        f.api.server.enqueue("/media/a1", ok(kAlbumBody));
        runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1")));
        runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1")));
        QCOMPARE(f.gets("/media/a1"), 1);
        QVERIFY(f.repository.peekAlbumBundle(QStringLiteral("a1")));

        // At an age of exactly five minutes the entry already counts as stale, so the lifetime is
        // no longer than that.
        f.clock.advance(5min);
        QVERIFY(!f.repository.peekAlbumBundle(QStringLiteral("a1")));
        f.api.server.enqueue("/media/a1", failure(404));
        QVERIFY(failureOf<ApiException>(f.repository.fetchAlbumBundle(QStringLiteral("a1"))));
        QCOMPARE(f.gets("/media/a1"), 2);
        // Asks the cache itself, past the repository. The entry that the repository's peek refused
        // for its age is still stored after the 404.
        QVERIFY(f.cache.details().peek(QStringLiteral("guest:p1|album:a1")));

        // This body has neither songs nor an artist and must still make a bundle. The new title
        // tells the reloaded album from the old entry, which was called "Album".
        f.api.server.enqueue("/media/a1", ok(R"({"id":"a1","title":"Renamed"})"));
        QCOMPARE(runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1"))).album.title(), QStringLiteral("Renamed"));
    }

    // A QCoro task starts running when it is called, so the first fetch is already under way when
    // the second begins. The second has to join it: both give the film, from one GET.
    void concurrentFetchesShareOneRequest()
    {
        RepositoryFixture f;
        f.api.server.route("/media/m1", [](const RecordedRequest &) { return ok(R"({"id":"m1","title":"Film"})"); });
        QCoro::Task<MediaItem> first = f.repository.fetchMovie(QStringLiteral("m1"));
        // Both tasks must exist before either is run to its end. Otherwise the second would be
        // answered from the cache and the sharing would go untested.
        QCoro::Task<MediaItem> second = f.repository.fetchMovie(QStringLiteral("m1"));
        QCOMPARE(runTask(std::move(first)).title(), QStringLiteral("Film"));
        QCOMPARE(runTask(std::move(second)).title(), QStringLiteral("Film"));
        QCOMPARE(f.gets("/media/m1"), 1);
    }

    // Each row gives the server's answers in order, the number of prefetches and the GETs expected
    // in total, including that of the fetch itself if it has to ask.
    void prefetchedResponsesAreUsedOnce_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // answers of "/media/a1" in order
        QTest::addColumn<int>("prefetches");
        QTest::addColumn<int>("wantGets");
        QTest::newRow("prefetch then fetch") << QList<int>{200} << 1 << 1;
        QTest::newRow("second prefetch while pending") << QList<int>{200} << 2 << 1;
        // The prefetch gets the 500, which must not be handed to the fetch. The fetch asks again
        // and gets the 200, so two GETs.
        QTest::newRow("failed prefetch is asked again") << QList<int>{500, 200} << 1 << 2;
    }
    void prefetchedResponsesAreUsedOnce()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, prefetches);
        QFETCH(int, wantGets);
        RepositoryFixture f;
        // Answers are queued in request order, so for {500, 200} the prefetch meets the failure
        // and the fetch meets the album.
        for (const int status : statuses)
            f.api.server.enqueue("/media/a1", status == 200 ? ok(kAlbumBody) : failure(status));
        // Nothing waits for the prefetches here, so the fetch below meets them while they are
        // still pending.
        for (int i = 0; i < prefetches; ++i)
            f.repository.prefetchMedia(QStringLiteral("a1"), QStringLiteral("album"));
        QCOMPARE(runTask(f.repository.fetchAlbumBundle(QStringLiteral("a1"))).album.id(), QStringLiteral("a1"));
        QCOMPARE(f.gets("/media/a1"), wantGets);
        // In the first two rows the last request is the prefetch, in the third it is the fetch.
        // Both must carry the same query.
        QVERIFY(f.api.server.requests().last().target.endsWith("?type=album"));
        // A fresh entry is not prefetched again.
        f.repository.prefetchMedia(QStringLiteral("a1"), QStringLiteral("album"));
        // An unwanted request would still be on its way right after the call. Waiting until all is
        // settled makes the unchanged count below mean something.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(f.gets("/media/a1"), wantGets);
    }

    // An id is a single path segment whatever it contains. For "a b/c?d" the space, the slash and
    // the question mark become %20, %2F and %3F, so the id can neither add segments nor begin the
    // query.
    void idsStayOneSegmentAndQueryValuesAreEncoded()
    {
        RepositoryFixture f;
        // Answers whatever path arrives, so a wrongly encoded target shows up in the comparison
        // and not as a missing route.
        f.api.server.setDefault(ok(R"({"items":[],"total":0})"));
        runTask(f.repository.fetchArtistCatalog(QStringLiteral("a b/c?d"), 2, 24, ArtistCatalogSort::newest, ArtistCatalogType::track));
        QCOMPARE(f.api.server.requests().last().target,
                 QByteArray("/artists/a%20b%2Fc%3Fd/media?type=track&sort=newest&page=2&page_size=24"));
        // With the slashes encoded, ".." is no segment of its own and cannot shorten the path.
        runTask(f.repository.fetchMovie(QStringLiteral("x/../y")));
        QCOMPARE(f.api.server.requests().last().target, QByteArray("/media/x%2F..%2Fy?type=movie"));
    }

    // The rows show where the line runs: a bad element inside a list is dropped, while a bad id, a
    // number given as text or a list of the wrong shape fails the whole body.
    void bodiesBecomeBundles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("want"); // a summary, or "fails"
        // An empty artist id counts as no artist.
        QTest::newRow("track without artist id") << "track" << QByteArray(R"({"id":"s1","artist_id":""})") << "s1 artist:none";
        QTest::newRow("track with artist") << "track" << QByteArray(R"({"id":"s1","artist_id":"ar9"})") << "s1 artist:ar9";
        QTest::newRow("track with a bad id") << "track" << QByteArray(R"({"id":["s1"]})") << "fails";
        // 12.7 listeners are cut to 12, the song with the numeric id is dropped and the country is
        // upper-cased.
        QTest::newRow("artist") << "artist"
                                << QByteArray(R"({"id":"ar1","name":"N","bio":"B","monthly_listeners":12.7,"songs":[{"id":"s1"},{"id":2}],"albums":[{"id":"al1"}],"country":"ir"})")
                                << "ar1 listeners:12 songs:s1 albums:al1 country:IR";
        QTest::newRow("artist with listeners as text") << "artist" << QByteArray(R"({"id":"ar1","monthly_listeners":"many"})") << "fails";
        // The bare 4 among the seasons is dropped, which leaves one season.
        QTest::newRow("series") << "series" << QByteArray(R"({"id":"sr1","seasons":[{"number":1,"episodes":[{"id":"e1"}]},4]})") << "sr1 seasons:1";
        QTest::newRow("series with seasons not a list") << "series" << QByteArray(R"({"id":"sr1","seasons":{}})") << "fails";
    }
    // Fetches with the id "x" although each body names another, so the ids in the summary show
    // that the bundle is built from the answer. Each bundle is folded into one line of text to let
    // three types share one column.
    void bodiesBecomeBundles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(QString, want);
        RepositoryFixture f;
        f.api.server.setDefault(ok(body));
        QString got;
        try {
            if (kind == u"track") {
                const TrackBundle b = runTask(f.repository.fetchTrackBundle(QStringLiteral("x")));
                got = b.song.id() + QStringLiteral(" artist:") + (b.artist ? b.artist->id() : QStringLiteral("none"));
            } else if (kind == u"artist") {
                const ArtistBundle b = runTask(f.repository.fetchArtistBundle(QStringLiteral("x")));
                got = QStringLiteral("%1 listeners:%2 songs:%3 albums:%4 country:%5")
                          .arg(b.artist.id())
                          .arg(b.profile->listeners())
                          .arg(idsOf(b.topSongs).join(u','), idsOf(b.albums).join(u','), b.facts.country.value_or(QString()));
            } else {
                const SeriesBundle b = runTask(f.repository.fetchSeriesBundle(QStringLiteral("x")));
                got = b.series.id() + QStringLiteral(" seasons:") + QString::number(b.seasons.size());
            }
        } catch (const FormatException &) {
            // Only a FormatException counts as "fails". Another exception leaves the slot and so
            // cannot pass for a rejected body.
            got = QStringLiteral("fails");
        }
        QCOMPARE(got, want);
    }

    // A rail that cannot be loaded is an empty list, not an exception. Such an empty result is not
    // kept, so a later visit can ask again.
    void relatedRailsDropTheItemAndNeverFail()
    {
        RepositoryFixture f;
        // s1 is the item itself and 3 is no valid id, so only s2 is left.
        f.api.server.enqueue("/media/s1/related", ok(R"({"items":[{"id":"s1"},{"id":"s2"},{"id":3}]})"));
        QCOMPARE(idsOf(runTask(f.repository.fetchAudioRelated(itemOfKind(QStringLiteral("s1"), MediaKind::song)))),
                 QStringList{QStringLiteral("s2")});
        QCOMPARE(f.api.server.requests().last().target, QByteArray("/media/s1/related?strategy=related&limit=12"));

        f.api.server.enqueue("/media/s1/related", failure());
        const MediaItem other = itemOfKind(QStringLiteral("s1"), MediaKind::song);
        QVERIFY(runTask(f.repository.fetchAudioFansAlsoLike(other)).isEmpty());
        QVERIFY(f.api.server.requests().last().target.contains("strategy=fans_also_like"));
        QVERIFY(!f.repository.peekAudioFansAlsoLike(QStringLiteral("s1")));

        // The item is a song, and the video rail must answer empty without asking. The request
        // count is taken first to prove that.
        const int before = f.api.server.requests().size();
        QVERIFY(runTask(f.repository.fetchVideoRelated(other)).isEmpty());
        QCOMPARE(f.api.server.requests().size(), before);

        // Films get their rail from another path than songs, and the item is again taken out of
        // its own rail.
        f.api.server.enqueue("/recommendations/more_like_this", ok(R"({"items":[{"id":"m1"},{"id":"m2"}]})"));
        QCOMPARE(idsOf(runTask(f.repository.fetchVideoRelated(itemOfKind(QStringLiteral("m1"), MediaKind::movie)))),
                 QStringList{QStringLiteral("m2")});

        f.api.server.setDefault(failure());
        QVERIFY(runTask(f.repository.fetchAlbumTracklistForTrack(QStringLiteral("al1"))).isEmpty());
        QVERIFY(!f.repository.peekAlbumTracklistForTrack(QStringLiteral("al1")));

        // A title without an id (not loaded yet) has nothing related, and "/media//related"
        // is never asked.
        const int beforeEmpty = f.api.server.requests().size();
        QVERIFY(runTask(f.repository.fetchAudioRelated(itemOfKind(QString(), MediaKind::song))).isEmpty());
        QVERIFY(runTask(f.repository.fetchAudioFansAlsoLike(itemOfKind(QString(), MediaKind::song))).isEmpty());
        QCOMPARE(f.api.server.requests().size(), beforeEmpty);
    }

    // Runs the base repository, which needs no server. Its keys have no viewer part: "album:al1"
    // and not "guest:p1|album:al1".
    void sampleCatalogueWorksOfflineFromItsCache()
    {
        AppCache cache;
        setAppCache(&cache);
        ManualConnectivityPort port;
        ConnectivityStatus connectivity{port};
        setDemoConnectivity(&connectivity);
        connectivity.attach();
        const DetailRepository sample;

        const AlbumBundle album = runTask(sample.fetchAlbumBundle(QStringLiteral("al1")));
        QVERIFY(!album.tracklist.isEmpty());
        QVERIFY(cache.details().peek(QStringLiteral("album:al1")));
        const auto missing = failureOf<MissingTitleException>(sample.fetchAlbumBundle(QStringLiteral("a9")));
        QVERIFY(missing);
        QCOMPARE(missing->text(), QStringLiteral("No album with id \"a9\""));

        // "al2" has not been fetched before, so offline there is nothing to answer with and the
        // fetch fails with OfflineMiss.
        port.setOnline(false);
        QVERIFY(failureOf<OfflineMiss>(sample.fetchAlbumBundle(QStringLiteral("al2"))));
        // A stale entry is answered at once while offline.
        cache.details().restore(QStringLiteral("album:al2"), std::any(album), QDateTime::currentDateTimeUtc().addDays(-1));
        // The entry restored for "al2" holds the bundle of "al1". Getting that bundle back proves
        // that the answer is the day-old entry and not a page built anew.
        QCOMPARE(runTask(sample.fetchAlbumBundle(QStringLiteral("al2"))), album);
        QCOMPARE(sample.peekAlbumBundle(QStringLiteral("al2")), album);

        // The locals die at the end of the slot, so the globals are cleared first.
        setDemoConnectivity(nullptr);
        setAppCache(nullptr);
    }

    // A page kept on disk comes back without its stream addresses. Online the sample
    // catalogue builds it again, so its song plays; offline the kept page is shown.
    void aRestoredSamplePageIsBuiltAgainWhileOnline()
    {
        AppCache cache;
        setAppCache(&cache);
        ManualConnectivityPort port;
        ConnectivityStatus connectivity{port};
        setDemoConnectivity(&connectivity);
        connectivity.attach();
        const DetailRepository sample;
        const TrackBundle complete = runTask(sample.fetchTrackBundle(QStringLiteral("sg1")));
        QVERIFY(complete.song.source());
        // Copies the fields and clears only the source, which gives the song as it returns from
        // disk.
        MediaItem::Fields fields = complete.song.fields();
        fields.source.reset();
        const TrackBundle kept{MediaItem(fields), {}, {}, {}, complete.artist};

        for (const bool online : {true, false}) {
            port.setOnline(online);
            // The pass before may have stored a rebuilt page. Without the clearing, that page
            // could answer in this pass.
            cache.details().clear();
            cache.details().restore(QStringLiteral("track:sg1"), std::any(kept), QDateTime::currentDateTimeUtc());
            // The entry is dated now, so age is no reason to hide it. Online, peek still gives
            // nothing, as the page without a source has to be built again; offline it gives the
            // kept page.
            QCOMPARE(sample.peekTrackBundle(QStringLiteral("sg1")).has_value(), !online);
            const TrackBundle shown = runTask(sample.fetchTrackBundle(QStringLiteral("sg1")));
            QCOMPARE(shown.song.source().has_value(), online);
        }
        // The loop ends offline with the kept page in the cache, so going online has to cause one
        // more rebuild.
        port.setOnline(true);
        // Built again, the page is an entry of this run and is answered as it is.
        QVERIFY(runTask(sample.fetchTrackBundle(QStringLiteral("sg1"))).song.source());
        QVERIFY(sample.peekTrackBundle(QStringLiteral("sg1"))->song.source());

        setDemoConnectivity(nullptr);
        setAppCache(nullptr);
    }

    void trailersAreMoviesOfTheirItem()
    {
        MediaItem::Fields fields;
        fields.id = QStringLiteral("m1");
        fields.title = QStringLiteral("Film");
        // A series on purpose: the trailer has to be a movie whatever the kind of its item.
        fields.kind = MediaKind::series;
        fields.artSeed = 42;
        fields.trailerSource = MediaSource(std::nullopt, QUrl(QStringLiteral("https://v.example/t")), 30s);
        fields.isExplicit = true;
        const MediaItem trailer = DetailRepository::trailerItemFor(MediaItem(fields), QStringLiteral("Trailer"));
        QCOMPARE(trailer.id(), QStringLiteral("m1-trailer"));
        QCOMPARE(trailer.subtitle(), QStringLiteral("Film"));
        QCOMPARE(trailer.kind(), MediaKind::movie);
        QCOMPARE(trailer.artSeed(), 42);
        QCOMPARE(trailer.source(), fields.trailerSource);
        QVERIFY(trailer.isExplicit());
    }
};

// The tasks and the loopback server need an event loop but no windows, so a core application is
// enough.
QTEST_GUILESS_MAIN(DetailRepositoryTest)
#include "tst_detail_repository.moc"

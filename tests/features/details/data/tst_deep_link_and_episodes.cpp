/*
 * Follows links and playing episodes to the detail data they need, against a scripted loopback
 * server whose request counts show what was really asked for. ServiceFixture puts its own cache,
 * client and repository in the process-wide places, and the code under test finds them there.
 * Coroutine tasks are driven to their end by runTask, while work that the player starts on the
 * side is awaited with QTRY checks. The last test needs no server: it checks when the resume probe
 * reads the watch history again.
 */
#include "LoopbackApi.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "core/history/WatchHistoryStore.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "features/details/data/ResumeProbe.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/playback/series/LiveEpisodeAdjacency.h"
#include "core/playback/series/SeriesNavigation.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/data/DeepLinkPrefetch.h"
#include "features/details/data/EpisodeAdjacencyClient.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "SettleWait.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The adjacent literals join into one JSON text. Episode x2 ends season 1 and x3 opens season 2,
// so x2 has one neighbour in its own season and one across the boundary.
const QByteArray kSeriesBody =
    R"({"id":"srx","title":"Show","seasons":[)"
    R"({"number":1,"episodes":[{"id":"x1"},{"id":"x2"}]},)"
    R"({"number":2,"episodes":[{"id":"x3"}]}]})";

// The service's detail repository and client for the process, on an own cache.
struct ServiceFixture {
    // The repository is built from api.client, so api has to be declared before it; members are
    // built in this order and destroyed in reverse.
    LoopbackApi api;
    AppCache cache;
    RemoteDetailRepository repository{api.client};

    ServiceFixture()
    {
        setAppCache(&cache);
        setAppApiClient(&api.client);
        setAppDetailRepository(&repository);
        // Live series are process-wide too. Clearing them at both ends keeps one test's series
        // from reaching the next.
        clearLiveSeries();
    }
    ~ServiceFixture()
    {
        // This body runs before the members are destroyed, so the process-wide pointers are reset
        // while their targets still exist.
        clearLiveSeries();
        setAppDetailRepository(nullptr);
        setAppApiClient(nullptr);
        setAppCache(nullptr);
    }
};

}

class DeepLinkAndEpisodesTest : public QObject {
    Q_OBJECT
private slots:
    void linksNameOneTitle_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("want"); // "type:id", empty for none
        // Only the path names the title, so a full address and a bare path such as the next row's
        // read the same way.
        QTest::newRow("album") << "https://zelvanta.example/album/a9" << "album:a9";
        QTest::newRow("trailing slash") << "/album/a9/" << "album:a9";
        QTest::newRow("no id") << "/album" << "";
        QTest::newRow("three segments") << "/album/a9/tracks" << "";
        QTest::newRow("unknown type") << "/playlist/p1" << "";
        // In this form "album" is the host and the path is just "/a9", which leaves one segment
        // where two are needed.
        QTest::newRow("type in the host") << "zelvanta://album/a9" << "";
        // "%20" decodes to a space, and "Some Name" is not accepted as an artist id, while
        // "some_name" is.
        QTest::newRow("artist name is no slug") << "/artist/Some%20Name" << "";
        QTest::newRow("artist slug") << "/artist/some_name" << "artist:some_name";
        // The path has to be split before it is decoded. Decoding first would turn "m%2F1" into
        // two segments, making three in all, and the link would be refused.
        QTest::newRow("encoded id decoded once") << "/movie/m%2F1" << "movie:m/1";
    }
    void linksNameOneTitle()
    {
        QFETCH(QString, link);
        QFETCH(QString, want);
        const auto request = primaryDetailRequestFor(QUrl(link));
        // A link that names no title becomes an empty string, which matches the empty want column.
        QCOMPARE(request ? request->type + QLatin1Char(':') + request->id : QString(), want);
    }

    void aLinkStartsItsTitleOnlyOnTheService()
    {
        ServiceFixture f;
        f.api.server.route("/media/a9", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"id":"a9"})"); });
        // Starts the request without waiting for its answer. The fetch below asks for the same
        // album, and the count of one shows that it used the prefetched request.
        const auto request = prefetchInitialDetail(QUrl(QStringLiteral("/album/a9")), appDetailRepository());
        QVERIFY(request && request->id == u"a9");
        QCOMPARE(runTask(f.repository.fetchAlbumBundle(QStringLiteral("a9"))).album.id(), QStringLiteral("a9"));
        QCOMPARE(f.api.server.count("/media/a9"), 1);

        QVERIFY(!prefetchInitialDetail(QUrl(QStringLiteral("/album/a9/tracks")), appDetailRepository()));
        QVERIFY(!prefetchInitialDetail(std::nullopt, appDetailRepository()));
        // A plain DetailRepository does not stand for the service, so nothing is prefetched
        // through it although the link itself is valid.
        const DetailRepository sample;
        QVERIFY(!prefetchInitialDetail(QUrl(QStringLiteral("/album/a8")), &sample));
        // Waits until work underway has ended, since a stray request sent late would otherwise be
        // missed by the total below.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(f.api.server.requests().size(), 1);
    }

    void episodesFindTheirSeries_data()
    {
        QTest::addColumn<QByteArray>("episodeBody");
        QTest::addColumn<int>("episodeStatus");
        QTest::addColumn<QString>("want"); // series id, empty for none, "throws"
        QTest::addColumn<int>("wantSeriesGets");
        QTest::newRow("series found") << QByteArray(R"({"series_id":"srx"})") << 200 << "srx" << 1;
        // An empty, numeric or absent series id means that the episode has no series. None of them
        // may lead to a second request, hence the zero.
        QTest::newRow("empty series id") << QByteArray(R"({"series_id":""})") << 200 << "" << 0;
        QTest::newRow("numeric series id") << QByteArray(R"({"series_id":5})") << 200 << "" << 0;
        QTest::newRow("no series id") << QByteArray(R"({})") << 200 << "" << 0;
        // A 404 is an answer, "no such episode", and gives no series; a 500 leaves the question
        // open and has to reach the caller as an exception.
        QTest::newRow("unknown episode") << QByteArray(R"({"error":"not_found"})") << 404 << "" << 0;
        QTest::newRow("server error") << QByteArray(R"({"error":"boom"})") << 500 << "throws" << 0;
    }
    void episodesFindTheirSeries()
    {
        QFETCH(QByteArray, episodeBody);
        QFETCH(int, episodeStatus);
        QFETCH(QString, want);
        QFETCH(int, wantSeriesGets);
        ServiceFixture f;
        // The id "e/1" must arrive as one encoded segment. Sent raw, its slash would split the
        // path and this scripted answer would not match.
        f.api.server.enqueue("/episode/e%2F1", ScriptedResponse::json(episodeBody, episodeStatus));
        f.api.server.route("/media/srx", [](const RecordedRequest &) { return ScriptedResponse::json(kSeriesBody); });
        QString got;
        // runTask passes on the exception of the task it ran, so a failed lookup lands in the
        // catch below and is compared like any other outcome.
        try {
            const auto series = runTask(EpisodeAdjacencyClient::seriesForEpisode(QStringLiteral("e/1")));
            got = series ? series->seriesId() : QString();
        } catch (const ApiException &) {
            got = QStringLiteral("throws");
        }
        QCOMPARE(got, want);
        QCOMPARE(f.api.server.count("/media/srx"), wantSeriesGets);
    }

    void theNextEpisodeCrossesIntoTheNextSeason()
    {
        ServiceFixture f;
        f.api.server.route("/episode/x2", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"series_id":"srx"})"); });
        f.api.server.route("/media/srx", [](const RecordedRequest &) { return ScriptedResponse::json(kSeriesBody); });
        LiveEpisodeAdjacency adjacency(EpisodeAdjacencyClient::seriesForEpisode);
        // This has to come first: it asks the service which series x2 belongs to, and
        // locateEpisode then finds the episode without a task of its own.
        QVERIFY(runTask(adjacency.ensureLocatable(QStringLiteral("x2"))));
        const auto location = locateEpisode(QStringLiteral("x2"));
        QVERIFY(location);
        // Season 1 has nothing after x2, so the search moves on to the first episode of season 2.
        const auto next = nextEpisodeLocation(*location);
        QVERIFY(next);
        QCOMPARE(next->episode().id(), QStringLiteral("x3"));
        QCOMPARE(next->season().number(), 2);
    }

    // The player's own adjacency, over the client start-up gives it: an episode started
    // outside its series page gets its neighbours once the series came; an unknown one
    // gets none and is not asked for again; a failure is asked for again at the next start.
    void aStartedEpisodeFindsItsNeighbours_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // of "/episode/x2", one per start
        QTest::addColumn<int>("wantEpisodeGets");
        QTest::addColumn<bool>("located");
        // A second answer is queued but must stay unused: once the series is known, the second
        // start sends no request.
        QTest::newRow("found") << QList<int>{200, 200} << 1 << true;
        // The 200 waiting behind the 404 would give neighbours if it were asked for, so located
        // staying false shows that the "unknown" answer was remembered.
        QTest::newRow("unknown episode") << QList<int>{404, 200} << 1 << false;
        QTest::newRow("failure, then found") << QList<int>{500, 200} << 2 << true;
    }
    void aStartedEpisodeFindsItsNeighbours()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, wantEpisodeGets);
        QFETCH(bool, located);
        ServiceFixture f;
        PlaybackEnvironment environment;
        for (const int status : statuses)
            f.api.server.enqueue("/episode/x2",
                                 ScriptedResponse::json(status == 200 ? R"({"series_id":"srx"})" : R"({})", status));
        f.api.server.route("/media/srx", [](const RecordedRequest &) { return ScriptedResponse::json(kSeriesBody); });
        // Counts the lookups the player has had its answer to (found, none or failed).
        int answeredLookups = 0;
        LiveEpisodeAdjacency adjacency([&answeredLookups](const QString &episodeId) -> QCoro::Task<std::optional<SeriesDetail>> {
            // The guard runs when the coroutine body ends, by its return or by an exception, so a
            // failed lookup is counted as well.
            const auto answered = qScopeGuard([&answeredLookups] { ++answeredLookups; });
            co_return co_await EpisodeAdjacencyClient::seriesForEpisode(episodeId);
        });
        // The adjacency is declared before the player and installed before the player is built, so
        // it is in place from the first start and outlives the player.
        setAppEpisodeAdjacency(&adjacency);
        PlaybackController playback(PlaybackController::Setup{
            .engine = std::make_unique<SimulatedEngine>(),
            .initialItems = QList<MediaItem>{MediaItem(MediaItem::Fields{.id = QStringLiteral("x")})},
            .playbackService = nullptr});
        const MediaItem episode(MediaItem::Fields{
            .id = QStringLiteral("x2"), .kind = MediaKind::series,
            .source = MediaSource(std::nullopt, QUrl(QStringLiteral("http://media.test/x2.mp4")), std::chrono::minutes(20))});
        for (int start = 0; start < statuses.size(); ++start) {
            runTask(playback.play(episode));
            // The next start comes once this one's lookup has its answer.
            QTRY_COMPARE(answeredLookups, std::min(start + 1, wantEpisodeGets));
            QCOMPARE(f.api.server.count("/episode/x2"), std::min(start + 1, wantEpisodeGets));
        }
        // Polled again because the player may take up the series only after the lookup has
        // returned.
        QTRY_COMPARE(playback.nextEpisodeItem().has_value(), located);
        QCOMPARE(playback.previousEpisodeItem().has_value(), located);
        if (located) {
            QCOMPARE(playback.nextEpisodeItem()->id(), QStringLiteral("x3"));
            QCOMPARE(playback.previousEpisodeItem()->id(), QStringLiteral("x1"));
        }
        QCOMPARE(f.api.server.count("/episode/x2"), wantEpisodeGets);
        // Reset before the local adjacency goes out of scope, or the process-wide pointer would
        // outlive it.
        setAppEpisodeAdjacency(nullptr);
    }

    void theResumeProbeFollowsTheHistoryAsPlaybackMovesOn()
    {
        using namespace std::chrono_literals;
        PlaybackEnvironment environment;
        ValueNotifier<QString> profile(QStringLiteral("p1"));
        setActiveProfileIdNotifier(&profile);
        WatchHistoryStore history(environment.stores.preferences);
        // The three records cover the cases for profile p1: m1 stopped at 30 of 100 seconds and
        // can be resumed, m2 was played to its end, and m3 belongs to profile p2 and must not show
        // up.
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("m1"), MediaKind::movie, 30s, 100s);
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("m2"), MediaKind::movie, 100s, 100s);
        history.recordProgress(QStringLiteral("p2"), QStringLiteral("m3"), MediaKind::movie, 30s, 100s);
        PlaybackController playback(PlaybackController::Setup{
            .engine = std::make_unique<SimulatedEngine>(), .initialItems = QList<MediaItem>{MediaItem(MediaItem::Fields{.id = QStringLiteral("x")})}});

        ResumeProbe probe(&playback);
        QVERIFY(probe.isResumable(QStringLiteral("m1")));
        QVERIFY(!probe.isCompleted(QStringLiteral("m1")));
        QVERIFY(probe.isCompleted(QStringLiteral("m2")));
        QVERIFY(!probe.isResumable(QStringLiteral("m2")));
        QVERIFY(!probe.isResumable(QStringLiteral("m3")));
        QVERIFY(!probe.isCompleted(QStringLiteral("none")));

        emit playback.changed(); // the first item seen
        // Recorded after the probe last read the history. The next signal brings no new item, so
        // m4 stays unknown until playing "y" changes the item and makes the probe read again.
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("m4"), MediaKind::movie, 10s, 100s);
        emit playback.changed(); // the same item again: position or buffering
        QVERIFY(!probe.isResumable(QStringLiteral("m4")));
        runTask(playback.play(MediaItem(MediaItem::Fields{.id = QStringLiteral("y")})));
        QVERIFY(probe.isResumable(QStringLiteral("m4")));

        QSignalSpy changes(&probe, &ChangeNotifier::changed);
        probe.dispose();
        // A refresh may still be run after dispose; it has to finish without announcing a change.
        runTask(probe.refresh());
        QCOMPARE(changes.size(), 0);
        setActiveProfileIdNotifier(nullptr);
    }
};

QTEST_GUILESS_MAIN(DeepLinkAndEpisodesTest)
#include "tst_deep_link_and_episodes.moc"

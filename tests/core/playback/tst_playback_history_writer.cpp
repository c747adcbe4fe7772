// Progress and view reports of the controller's items, with the simulated engine on
// the fake clock and a loopback playback service.
#include "LoopbackApi.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "core/history/WatchHistoryStore.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackHistoryWriter.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "SettleWait.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Ten minutes long, well beyond the 45 s or less that a test plays, so no item reaches its end.
// The id doubles as the last part of the request paths that the tests count.
MediaItem itemOf(const QString &id, MediaKind kind)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = kind,
                                       .source = MediaSource(QUrl("http://own.test/" + id), std::nullopt, 600s)});
}

}

// Reports are seen in two places: as requests at the loopback server and as entries in the local
// history store. Time moves on the fake clock, but requests travel over a real socket, so counts
// that should grow are awaited with QTRY_COMPARE.
class PlaybackHistoryWriterTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_api = std::make_unique<test::LoopbackApi>();
        // Requests that no test scripts get an empty success, so views and progress reports count
        // as delivered.
        m_api->server.setDefault(test::ScriptedResponse::withStatus(204));
        m_service = std::make_unique<RemotePlaybackService>(m_api->client);
        makeController(nullptr);
    }

    void cleanup()
    {
        // The controller's ports point at the writer, so the controller goes first. The writer
        // asks for the service through its lambda, and the environment with the clock and the
        // preferences outlives them all.
        m_controller.reset();
        m_writer.reset();
        m_service.reset();
        m_api.reset();
        m_env.reset();
    }

    void reportsEveryTenSecondsOfVideoAndAViewOfEverything_data()
    {
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QList<qint64>>("reportedMs");
        // 35 s of play give three reports; the last five seconds do not fill another interval. A
        // song is viewed but has no progress.
        QTest::newRow("movie") << MediaKind::movie << QList<qint64>{10000, 20000, 30000};
        QTest::newRow("song") << MediaKind::song << QList<qint64>{};
    }

    void reportsEveryTenSecondsOfVideoAndAViewOfEverything()
    {
        QFETCH(MediaKind, kind);
        QFETCH(QList<qint64>, reportedMs);
        test::runTask(m_controller->play(itemOf("x", kind)));
        // The client's time-outs run on the fake clock too: let each report arrive
        // before time moves on.
        QTRY_COMPARE(m_api->server.count("/media/x/view"), 1);
        // One second at a time, with the expected count from whole division: 9 / 10 is 0, 10 / 10
        // is 1 and 35 / 10 is 3. A report that came early or twice would break the comparison.
        for (int second = 1; second <= 35; ++second) {
            m_env->clock.advance(1s);
            QTRY_COMPARE(m_api->server.count("/media/x/progress"), qsizetype(reportedMs.isEmpty() ? 0 : second / 10));
        }
        // Positions are cut to whole seconds, so 10040 ms would count as 10000 and small offsets
        // of the simulated engine do not matter.
        QList<qint64> sent;
        for (const auto &request : m_api->server.requests()) {
            if (request.path() == "/media/x/progress")
                sent << QJsonDocument::fromJson(request.body).object()["position_ms"].toInteger() / 1000 * 1000;
        }
        QCOMPARE(sent, reportedMs);
        // Three reports of one film update a single local entry; a song leaves none.
        const QList<WatchHistoryEntry> local = WatchHistoryStore(m_env->stores.preferences).loadAll("p1");
        QCOMPARE(local.size(), reportedMs.isEmpty() ? 0 : 1);
    }

    // A film whose stream never starts (it waits for data that never comes) is kept out
    // of the watch history and not reported, neither by the heartbeat nor when it is
    // left; the film played after it is, from its first played position on.
    void aFilmThatNeverPlaysIsNotReported()
    {
        auto owned = std::make_unique<test::ScriptedEngine>();
        // Kept before ownership moves into the controller, to steer the engine from here; valid
        // for as long as that controller lives.
        test::ScriptedEngine &engine = *owned;
        makeController(std::move(owned));
        test::runTask(m_controller->play(itemOf("stuck", MediaKind::movie)));
        QTRY_COMPARE(m_api->server.count("/media/stuck/view"), 1);
        engine.setBuffering(true);
        // Long enough for two heartbeats, at 10 s and 20 s, had the film been playing.
        for (int second = 1; second <= 25; ++second)
            m_env->clock.advance(1s);
        // The film still counts as playing, so it is the missing playback and not a pause that
        // holds the reports back.
        QVERIFY(m_controller->isPlaying());

        // Leaves the stuck film, which is the other moment at which its progress could be
        // reported.
        test::runTask(m_controller->play(itemOf("x", MediaKind::movie)));
        engine.setBuffering(false);
        engine.setPlayed(true);
        // The position is set before each step, so the heartbeat at the tenth second finds 10 s,
        // the value checked in the store below.
        for (int second = 1; second <= 10; ++second) {
            engine.setPosition(std::chrono::seconds(second));
            m_env->clock.advance(1s);
        }
        QTRY_COMPARE(m_api->server.count("/media/x/progress"), 1);
        QCOMPARE(m_api->server.count("/media/stuck/progress"), 0);
        const QList<WatchHistoryEntry> local = WatchHistoryStore(m_env->stores.preferences).loadAll("p1");
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.constFirst().mediaId, QStringLiteral("x"));
        QCOMPARE(local.constFirst().positionMs, 10000);
    }

    // Of a, b, a, a the last repeats the item just before it and adds no view: three in all, two
    // of them for "a".
    void aViewCountsOncePerItemInARow()
    {
        for (const QString id : {"a", "b", "a", "a"})
            test::runTask(m_controller->play(itemOf(id, MediaKind::song)));
        QTRY_COMPARE(m_api->server.count("/media/a/view") + m_api->server.count("/media/b/view"), 3);
        QCOMPARE(m_api->server.count("/media/a/view"), 2);
    }

    void aPauseEndsTheHeartbeatAfterOneLastReport()
    {
        test::runTask(m_controller->play(itemOf("x", MediaKind::movie)));
        // Half a heartbeat, so the one report expected can only come from the pause.
        m_env->clock.advance(5s);
        m_controller->toggle();
        QTRY_COMPARE(m_api->server.count("/media/x/progress"), 1); // reported as it paused
        for (int second = 0; second < 40; ++second) {
            m_env->clock.advance(1s);
            // Waits for work under way after every step; a stray report would then have arrived
            // before the final count.
            QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        }
        QCOMPARE(m_api->server.count("/media/x/progress"), 1);
    }

    // The history follows the next profile before the session that played the film has
    // ended: the film's last position still goes to the history of the viewer it plays for.
    void theLastProgressGoesToTheSessionsViewer()
    {
        test::runTask(m_controller->play(itemOf("x", MediaKind::movie)));
        QCOMPARE(m_controller->session().viewer(), QStringLiteral("p1"));
        m_env->clock.advance(5s);
        // Points the writer at another profile while the session still belongs to "p1"; the pause
        // that follows has to use the session's viewer.
        m_writer->wire(m_env->stores.preferences, "p2");
        m_controller->toggle();
        QTRY_COMPARE(m_api->server.count("/media/x/progress"), 1);
        const WatchHistoryStore history(m_env->stores.preferences);
        QCOMPARE(history.loadAll("p1").size(), 1);
        QVERIFY(history.loadAll("p2").isEmpty());
    }

private:
    // engine: none for the simulated one.
    void makeController(std::unique_ptr<PlaybackEngine> engine)
    {
        // A test may call this after init() did; the old controller goes before the writer that
        // its ports point at.
        m_controller.reset();
        m_writer.reset();
        PlaybackController::Setup setup;
        setup.engine = std::move(engine);
        setup.initialItems = QList<MediaItem>{itemOf("start", MediaKind::song)};
        setup.playbackService = nullptr; // items play their own sources
        m_controller = std::make_unique<PlaybackController>(std::move(setup));
        // The writer needs the controller's hooks and the controller needs the writer as a port,
        // so the controller is built first and gets the writer afterwards.
        m_writer = std::make_unique<PlaybackHistoryWriter>(PlaybackHistoryWriter::hooksFor(*m_controller),
                                                           [this] { return m_service.get(); });
        m_writer->wire(m_env->stores.preferences, "p1");
        // Ports are read, changed and set back as a whole, which keeps the other ports as the
        // controller made them.
        PlaybackControllerPorts ports = m_controller->ports();
        ports.history = m_writer.get();
        m_controller->setPorts(ports);
    }

    // Members are destroyed in reverse order, which would take the writer before the controller;
    // cleanup() therefore resets them by hand.
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::LoopbackApi> m_api;
    std::unique_ptr<RemotePlaybackService> m_service;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<PlaybackHistoryWriter> m_writer;
};

QTEST_MAIN(PlaybackHistoryWriterTest)
#include "tst_playback_history_writer.moc"

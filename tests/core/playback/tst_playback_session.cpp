// The playback session's ends and changes of hands, on the controller over a scripted
// engine and the fake clock: a close, an offline hold, a change of viewer.
#include "ManualConnectivity.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "TaskProbe.h"
#include "base/PendingWaits.h"
#include "core/data/ActiveProfile.h"
#include "core/playback/OfflineStallHold.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "l10n/AppLocalizations.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackController::Duration;

namespace {

MediaItem streamed(const QString &id, bool premium = false)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = id,
        .kind = MediaKind::podcast,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/%1").arg(id)), std::nullopt, 600s),
        .premiumFlag = premium,
    });
}

// The service as the player's question about it sees it: it answers or it does not,
// at once or once the test lets the answer go.
class ServiceAnswers final : public QObject, public ServiceReachabilityPort {
    Q_OBJECT
public:
    QCoro::Task<bool> reachable() override
    {
        ++asks;
        if (holdAnswer)
            co_await untilSignal(this, &ServiceAnswers::answered);
        co_return answers;
    }
    void answer()
    {
        holdAnswer = false;
        emit answered();
    }
    bool answers = false;
    bool holdAnswer = false;
    int asks = 0;

signals:
    void answered();
};

}

class PlaybackSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_env->catalogue = {streamed("a"), streamed("b"), streamed("c")};
        m_connectivity = std::make_unique<test::ScopedConnectivity>(false);
        m_service = std::make_unique<ServiceAnswers>();
        remakeController();
    }
    void cleanup()
    {
        m_controller.reset();
        m_service.reset();
        m_connectivity.reset();
        m_env.reset();
    }

    // A podcast stalls with the service gone and the player holds "You're offline"; the
    // user closes it (the mini player's Close and the desktop's Stop both close the
    // session). When the service answers again, and when the app sees it online, the
    // item stays where it was: nothing loads, nothing plays, no notice is held.
    void aClosedSessionStaysClosedWhateverTheNetworkDoes_data()
    {
        QTest::addColumn<bool>("closedWhileAsking");
        QTest::newRow("closed while held") << false;
        QTest::newRow("closed while the service is asked") << true;
    }
    void aClosedSessionStaysClosedWhateverTheNetworkDoes()
    {
        QFETCH(bool, closedWhileAsking);
        test::runTask(m_controller->play(streamed("a")));
        QVERIFY(m_controller->isPlaying());
        m_engine->setPosition(42s);
        m_engine->setBuffering(true);
        if (closedWhileAsking) {
            m_service->holdAnswer = true;
            m_env->clock.advance(PlaybackController::deadStreamTimeout);
            QVERIFY(m_service->asks > 0);
        } else {
            m_env->clock.advance(PlaybackController::deadStreamTimeout);
            QCOMPARE(m_controller->errorMessage(), std::optional<QString>(texts().stateOfflineTitle));
            QCOMPARE(m_controller->session().state(), PlaybackSessionState::heldOffline);
        }
        m_controller->closeSession();
        QCOMPARE(m_controller->session().state(), PlaybackSessionState::closed);
        QVERIFY(!m_controller->errorMessage());
        const int loadsAtClose = m_engine->calls.filter(QStringLiteral("load ")).size();
        const int asksAtClose = m_service->asks;
        if (closedWhileAsking) {
            m_service->answer(); // still gone
            QVERIFY(!m_controller->errorMessage());
        }

        m_service->answers = true;
        m_env->clock.advance(OfflineStallHold::retryInterval * 3);
        m_connectivity->setOnline(true);
        QVERIFY(demoConnectivity().online()); // the app's own reachability came back

        QVERIFY(!m_controller->isPlaying());
        QVERIFY(!m_engine->wantsPlaying);
        QCOMPARE(m_engine->calls.filter(QStringLiteral("load ")).size(), loadsAtClose);
        QCOMPARE(m_service->asks, asksAtClose);
        QVERIFY(!m_controller->errorMessage());
        QVERIFY(!m_controller->sessionOpen().value());
    }

    void aHeldTrailerPlaysOnWhenTheServiceAnswers_data()
    {
        QTest::addColumn<bool>("readGaveUp");
        QTest::addColumn<QStringList>("loads");
        // Its read waited for the network and goes on from the byte where it stopped.
        QTest::newRow("its read still waits") << false << QStringList{};
        // Its read's reconnect window ran out: only a reload at the stop point goes on.
        QTest::newRow("its read gave up") << true << QStringList{"load /t 42000"};
    }
    // A trailer plays past the premium gate of a Free account; held offline, it plays on
    // where it stopped once the service answers, as the same trailer.
    void aHeldTrailerPlaysOnWhenTheServiceAnswers()
    {
        QFETCH(bool, readGaveUp);
        QFETCH(QStringList, loads);
        m_env->defaults.premiumCheck = [] { return false; };
        remakeController();
        test::runTask(m_controller->play(streamed("t", true), PlaybackPlayOptions{.isTrailer = true}));
        QVERIFY(m_controller->isPlaying());
        m_engine->setPosition(42s);
        m_engine->setBuffering(true);
        m_env->clock.advance(PlaybackController::deadStreamTimeout);
        QCOMPARE(m_controller->session().state(), PlaybackSessionState::heldOffline);
        if (readGaveUp)
            m_engine->cutReadShort();
        m_engine->calls.clear();

        m_service->answers = true;
        m_env->clock.advance(OfflineStallHold::retryInterval);
        QTRY_VERIFY(m_engine->calls.contains(QStringLiteral("play")));
        QTRY_COMPARE(m_controller->session().state(), PlaybackSessionState::active);
        QVERIFY(m_engine->wantsPlaying);
        QCOMPARE(m_engine->calls.filter("load "), loads);
        QVERIFY(!m_controller->errorMessage());
        QVERIFY(m_controller->isPlaying());
    }

    // Sara plays a list and switches to her child's profile, who plays something else;
    // back on Sara's profile her list waits where she left it, paused, and the child's
    // waits under the child's profile. Every switch keeps both.
    void aViewerChangeKeepsEachViewersQueue()
    {
        m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("sara"));
        playAll({streamed("a"), streamed("b"), streamed("c")});
        m_engine->setPosition(30s);

        m_controller->endViewerSession(QStringLiteral("kid"));
        QCOMPARE(m_controller->session().state(), PlaybackSessionState::nothingLoaded);
        QVERIFY(!m_controller->queue().hasCurrent());
        QVERIFY(!m_controller->isPlaying());
        QVERIFY(!m_engine->wantsPlaying);
        playAll({streamed("b")});
        m_engine->setPosition(5s);

        for (int round = 0; round < 2; ++round) {
            m_controller->endViewerSession(QStringLiteral("sara"));
            QCOMPARE(m_controller->queue().current().id(), QStringLiteral("a"));
            QCOMPARE(idsOf(m_controller->upcomingQueue()), (QStringList{"b", "c"}));
            QVERIFY(m_controller->restorePendingForCurrent());
            QCOMPARE(m_controller->positionToPersist(), Duration(30s));
            QVERIFY(!m_controller->isPlaying());
            QVERIFY(!m_controller->sessionOpen().value());

            m_controller->endViewerSession(QStringLiteral("kid"));
            QCOMPARE(m_controller->queue().current().id(), QStringLiteral("b"));
            QVERIFY(m_controller->upcomingQueue().isEmpty());
            QCOMPARE(m_controller->positionToPersist(), Duration(5s));
            QVERIFY(!m_controller->isPlaying());
        }
        QVERIFY(!m_engine->wantsPlaying);
    }

    // Sara's list is still loading its first item when the child's profile takes over:
    // once the load ends nothing of it plays, stands in the queue or is saved, for
    // either of them.
    void aStartInFlightLandsNowhere()
    {
        m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("sara"));
        m_engine->holdLoads = true;
        const QList<MediaItem> list{streamed("a"), streamed("b"), streamed("c")};
        const PlayRequest request = m_controller->beginPlayRequest(list.constFirst());
        test::TaskProbe<void> starting(m_controller->playAll(list, request));
        QVERIFY(!starting.finished());

        m_controller->endViewerSession(QStringLiteral("kid"));
        m_engine->holdLoads = false;
        m_engine->releaseLoads();
        QTRY_VERIFY(starting.finished());
        m_env->clock.advance(QueuePersistenceCoordinator::debounce * 2);

        QVERIFY(!m_controller->queue().hasCurrent());
        QVERIFY(m_controller->upcomingQueue().isEmpty());
        QVERIFY(!m_controller->isPlaying());
        QVERIFY(!m_controller->sessionOpen().value());
        QVERIFY(!m_engine->calls.contains(QStringLiteral("play")));
        const QueueStore store(m_env->stores.preferences);
        for (const char *viewer : {"sara", "kid"}) {
            const std::optional<QueueSnapshot> saved = store.load(QString::fromLatin1(viewer));
            QVERIFY2(!saved || saved->currentId.isEmpty(), viewer);
        }
    }

    // Next, Previous and the end of an item step only onto what Play would start: an
    // item the account's plan or the active profile no longer allows is passed over.
    void aStepLandsOnlyWherePlayWouldStart_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("gate");
        QTest::addColumn<QString>("landsOn");
        for (const char *gate : {"premium", "maturity"}) {
            QTest::addRow("next, %s", gate) << "next" << gate << "c";
            QTest::addRow("previous, %s", gate) << "previous" << gate << "a";
            QTest::addRow("end of the item, %s", gate) << "end" << gate << "c";
            QTest::addRow("nothing allowed ahead, %s", gate) << "next past the end" << gate << "a";
        }
    }
    void aStepLandsOnlyWherePlayWouldStart()
    {
        QFETCH(QString, step);
        QFETCH(QString, gate);
        QFETCH(QString, landsOn);
        m_env->catalogue.clear(); // no radio picks join the queue
        bool closed = false;
        if (gate == QLatin1String("premium"))
            m_env->defaults.premiumCheck = [&closed] { return !closed; };
        else
            m_env->defaults.maturityCheck = [&closed](const MediaItem &item) { return closed && item.id() == "x"; };
        remakeController();
        test::runTask(m_controller->play(streamed("a")));
        m_controller->addToQueue(streamed("x", true));
        if (step != QLatin1String("next past the end"))
            m_controller->addToQueue(streamed("c"));
        if (step == QLatin1String("previous")) {
            m_controller->next();
            m_controller->next();
            QTRY_COMPARE(m_controller->queue().current().id(), QStringLiteral("c"));
        }
        QTRY_VERIFY(m_controller->isPlaying());
        m_engine->calls.clear();

        closed = true;
        if (step == QLatin1String("previous")) {
            m_controller->previous();
        } else if (step == QLatin1String("end")) {
            m_engine->setPosition(600s);
            emit m_engine->completedStream();
        } else {
            m_controller->next();
        }
        QCOMPARE(m_controller->queue().current().id(), landsOn);
        if (landsOn != QLatin1String("a"))
            QTRY_COMPARE(m_engine->calls.filter("load "), QStringList{"load /" + landsOn + " 0"});
        QVERIFY(!m_engine->calls.contains(QStringLiteral("load /x 0")));
    }

private:
    void remakeController()
    {
        auto engine = std::make_unique<test::ScriptedEngine>();
        m_engine = engine.get();
        m_controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(engine), .initialItems = QList<MediaItem>{}});
        m_controller->setPorts(PlaybackControllerPorts{.reachability = m_service.get()});
    }
    void playAll(const QList<MediaItem> &items)
    {
        const PlayRequest request = m_controller->beginPlayRequest(items.constFirst());
        test::runTask(m_controller->playAll(items, request));
        QVERIFY(m_controller->isPlaying());
    }
    static QStringList idsOf(const QList<MediaItem> &items)
    {
        QStringList ids;
        for (const MediaItem &item : items)
            ids << item.id();
        return ids;
    }
    const AppLocalizations &texts() const { return m_env->defaults.localizations(); }

    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::ScopedConnectivity> m_connectivity;
    std::unique_ptr<ServiceAnswers> m_service;
    test::ScriptedEngine *m_engine = nullptr;
    std::unique_ptr<PlaybackController> m_controller;
};

QTEST_MAIN(PlaybackSessionTest)
#include "tst_playback_session.moc"

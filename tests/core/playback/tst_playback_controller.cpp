// The playback controller over the simulated engine and a scripted one, on the fake
// clock: stepping and completion, supervision, transition failures, transport, the
// automatic pauses, persistence of the queue and the series advance.
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScopedCatalogueMode.h"
#include "ScriptedEngine.h"
#include "TaskProbe.h"
#include "core/data/DemoCatalog.h"
#include "core/playback/PlaybackCommandQueue.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackStartProbe.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/settings/SettingsService.h"
#include "l10n/AppLocalizations.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackController::Duration;

namespace {

MediaItem itemAt(const QString &id, MediaKind kind = MediaKind::song, Duration length = 60s, bool premium = false)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = id,
        .kind = kind,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/%1").arg(id)), std::nullopt, length),
        .premiumFlag = premium,
    });
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

}

class PlaybackControllerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_env->catalogue = {itemAt("a"), itemAt("b"), itemAt("c")};
        clearLiveSeries();
    }
    void cleanup()
    {
        m_controller.reset();
        m_env.reset();
    }

    // Next, previous, repeat one and repeat all; the end of an item advances once.
    void stepsThroughAListOfThree()
    {
        auto &engine = simulated();
        playList();
        QCOMPARE(current(), QStringLiteral("a"));
        QVERIFY(m_controller->isPlaying());

        m_controller->next();
        QCOMPARE(current(), QStringLiteral("b"));
        m_controller->previous();
        QCOMPARE(current(), QStringLiteral("a"));
        QCOMPARE(idsOf(m_controller->upcomingQueue()), (QStringList{"b", "c"}));

        m_controller->setRepeatMode(RepeatMode::one);
        m_env->clock.advance(61s);
        QCOMPARE(current(), QStringLiteral("a"));
        QVERIFY(m_controller->isPlaying());
        QVERIFY(engine.positionListenable().value() < 2s); // replayed from the start

        m_controller->setRepeatMode(RepeatMode::off);
        QSignalSpy completions(m_controller.get(), &PlaybackController::itemCompleted);
        m_env->clock.advance(60s);
        QCOMPARE(completions.size(), 1);
        QCOMPARE(current(), QStringLiteral("b"));
        // b started the moment a ended and has played 1 s: stay short of its own end.
        m_env->clock.advance(58s);
        QCOMPARE(current(), QStringLiteral("b")); // exactly one step
        QCOMPARE(completions.size(), 1);

        m_controller->setRepeatMode(RepeatMode::all);
        m_controller->next();
        m_env->clock.advance(61s);
        QCOMPARE(current(), QStringLiteral("a"));
        QVERIFY(m_controller->isPlaying());

        // The end of the queue without repeat: the last item stays, stopped.
        m_controller->setRepeatMode(RepeatMode::off);
        m_controller->next();
        m_controller->next();
        m_env->clock.advance(61s);
        QCOMPARE(current(), QStringLiteral("c"));
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::stopped);
    }

    // The engine reports the end of an item the user has already skipped past.
    void completionOfASkippedItemDoesNotAdvance()
    {
        auto &engine = scripted();
        playList();
        engine.holdLoads = true;
        m_controller->next();
        QCOMPARE(current(), QStringLiteral("b"));
        engine.setPosition(60s);
        emit engine.completedStream(); // a's end, while b still loads
        QCOMPARE(current(), QStringLiteral("b"));
        engine.holdLoads = false;
        engine.releaseLoads();
        QCOMPARE(engine.calls.filter(QStringLiteral("load")).size(), 3); // construction, a, b
        QCOMPARE(current(), QStringLiteral("b"));
    }

    // Pausing while the item loads leaves it paused, without an error.
    void pauseDuringALoadStaysPaused()
    {
        auto &engine = scripted();
        engine.holdLoads = true;
        m_controller->play(itemAt("a"));
        m_controller->toggle();
        engine.releaseLoads();
        QVERIFY(!m_controller->isPlaying());
        QVERIFY(!engine.wantsPlaying);
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
    }

    void constructionLoadsWithoutPlaying()
    {
        auto &engine = scripted();
        QCOMPARE(engine.calls, QStringList{QStringLiteral("load /a 0")});
        QVERIFY(!engine.wantsPlaying);
        QVERIFY(std::holds_alternative<PlaybackIdle>(m_controller->phase()));
        QCOMPARE(m_controller->nativeVideoController(), nullptr);
    }

    // In sample mode the process controller starts on the remote sample items: nothing
    // is loaded until the user plays, and that first play loads and plays the first of them.
    void sampleQueueWaitsForTheFirstPlay()
    {
        const test::ScopedSampleCatalogue sampleMode;
        auto engine = std::make_unique<test::ScriptedEngine>();
        auto &scriptedEngine = *engine;
        m_controller = std::make_unique<PlaybackController>(PlaybackController::Setup{.engine = std::move(engine)});
        m_env->clock.advance(1min);
        QVERIFY(scriptedEngine.calls.isEmpty());
        QVERIFY(!m_controller->isPlaying());

        const MediaItem first = m_controller->queue().current();
        m_controller->toggle();
        const QUrl url = first.source()->videoUrl().value_or(first.source()->audioUrl().value_or(QUrl()));
        QCOMPARE(scriptedEngine.calls.filter(QStringLiteral("load")),
                 QStringList{QStringLiteral("load %1 0").arg(url.path())});
        QVERIFY(scriptedEngine.wantsPlaying);
        QVERIFY(m_controller->isPlaying());
    }

    // Stalled after 10 s without progress, but never while the engine buffers.
    void deadStreamIsReportedOnlyWhenNotBuffering()
    {
        auto &engine = scripted();
        playList();
        engine.setPosition(30s);
        engine.setBuffering(true);
        m_env->clock.advance(45s);
        QCOMPARE(engine.calls.filter(QStringLiteral("load")).size(), 2); // construction, start

        engine.setBuffering(false);
        m_env->clock.advance(9s);
        m_env->clock.advance(2s);
        QCOMPARE(engine.calls.filter(QStringLiteral("load")).size(), 2);
        m_env->clock.advance(1s); // 10 s after the last check, then the 2 s retry pause
        m_env->clock.advance(2s);
        QCOMPARE(engine.calls.constLast(), QStringLiteral("load /a 30000")); // resumed where it stopped
    }

    // An engine error schedules one reload 2 s later; the user's skip or play in the
    // meantime makes it unwanted, so it never reloads the failed item over theirs.
    void retryIsVoidedByTheUsersChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");
        QTest::newRow("skip") << "next" << "b";
        QTest::newRow("play another") << "play" << "m";
    }
    void retryIsVoidedByTheUsersChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        auto &engine = scripted();
        playList();
        engine.setPosition(20s);
        emit engine.errorStream(PlaybackError{QStringLiteral("connection reset"), PlaybackErrorKind::transient,
                                              PlaybackErrorCode::network});
        m_env->clock.advance(1s);
        if (choice == u"next")
            m_controller->next();
        else
            test::runTask(m_controller->play(itemAt("m")));
        m_env->clock.advance(5s);
        QCOMPARE(current(), expected);
        QCOMPARE(engine.calls.filter(QStringLiteral("load /a")).size(), 2); // construction, start: no retry
        QCOMPARE(engine.calls.filter(QStringLiteral("load")).constLast(), QStringLiteral("load /%1 0").arg(expected));
        QVERIFY(m_controller->isPlaying());
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
    }

    // A load that hangs times out at 25 s; its late calls never land over the next item.
    void hangingLoadTimesOutAndStaysSilent()
    {
        auto &engine = scripted();
        engine.holdLoads = true;
        test::TaskProbe<void> first(m_controller->play(itemAt("a")));
        m_env->clock.advance(PlaybackCommandQueue::transitionTimeout);
        QVERIFY(first.finished());
        QCOMPARE(m_controller->errorCode(), PlaybackErrorCode::timeout);
        QVERIFY(!m_controller->isPlaying());

        engine.holdLoads = false;
        test::runTask(m_controller->play(itemAt("b")));
        QCOMPARE(current(), QStringLiteral("b"));
        const QStringList before = engine.calls;
        engine.releaseLoads(); // the abandoned load of a ends now
        QCOMPARE(engine.calls, before);
        QVERIFY(m_controller->isPlaying());
        QVERIFY(engine.wantsPlaying);
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
    }

    // A failing transition becomes the held error; nothing escapes to the caller.
    void throwingTransitionIsHeldNotRaised_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("premium check throws") << "gate";
        QTest::newRow("engine refuses the load") << "load";
    }
    void throwingTransitionIsHeldNotRaised()
    {
        QFETCH(QString, what);
        if (what == u"gate")
            m_env->defaults.premiumCheck = []() -> bool { throw AppException(QStringLiteral("account lookup failed")); };
        auto &engine = scripted();
        engine.failLoads = what == u"load";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^playback: .* failed: ")));
        // Premium, so that playing it consults the premium check.
        test::runTask(m_controller->play(itemAt("m", MediaKind::movie, 60s, true)));
        QCOMPARE(m_controller->errorMessage(), appLocalizationsEn().playbackErrorLoadFailed);
        QCOMPARE(m_controller->errorCode(), PlaybackErrorCode::unknown);
        QVERIFY(!m_controller->isPlaying());
        QVERIFY(std::holds_alternative<PlaybackFailed>(m_controller->phase()));
    }

    void newerPlayRequestVoidsAnOlderOne()
    {
        scripted();
        const PlayRequest first = m_controller->beginPlayRequest(itemAt("b"));
        const PlayRequest second = m_controller->beginPlayRequest(itemAt("c"));
        test::runTask(m_controller->playAll({itemAt("b")}, first));
        QCOMPARE(current(), QStringLiteral("a"));
        QCOMPARE(m_controller->pendingItem()->id(), QStringLiteral("c"));
        test::runTask(m_controller->playAll({itemAt("a"), itemAt("c")}, second, {.startIndex = 7}));
        QCOMPARE(current(), QStringLiteral("c"));
        QVERIFY(std::holds_alternative<PlaybackPlaying>(m_controller->phase()));
    }

    void volumeAndMute_data()
    {
        QTest::addColumn<QList<double>>("steps"); // volumes set; -1 toggles mute
        QTest::addColumn<double>("expected");
        QTest::newRow("clamped") << QList<double>{1.7} << 1.0;
        QTest::newRow("mute and back") << QList<double>{0.4, -1, -1} << 0.4;
        QTest::newRow("zero keeps the audible level") << QList<double>{0.6, 0.0, -1} << 0.6;
        QTest::newRow("muted at start of silence") << QList<double>{0.0, -1} << 1.0;
    }
    void volumeAndMute()
    {
        QFETCH(QList<double>, steps);
        QFETCH(double, expected);
        scripted();
        for (double step : steps) {
            if (step < 0)
                m_controller->toggleMute();
            else
                m_controller->setVolume(step);
        }
        QCOMPARE(m_controller->volume(), expected);
    }

    void seekByClampsToTheItem()
    {
        auto &engine = scripted();
        m_controller->seekBy(10s); // nothing is known of the duration yet
        playList();
        engine.setPosition(50s);
        m_controller->seekBy(30s);
        QCOMPARE(engine.calls.constLast(), QStringLiteral("seek 60000"));
        m_controller->seekBy(-90s);
        QCOMPARE(engine.calls.constLast(), QStringLiteral("seek 0"));
        // Offsets at the ends of the range (a desktop media control may send any) clamp.
        m_controller->seekBy(Duration::max());
        QCOMPARE(engine.calls.constLast(), QStringLiteral("seek 60000"));
        engine.setPosition(30s);
        m_controller->seekBy(Duration::min());
        QCOMPARE(engine.calls.constLast(), QStringLiteral("seek 0"));
    }

    // Collapsing the player pauses a movie, not a song; expanding resumes only that pause.
    void overlayPausesVideoOnly()
    {
        scripted();
        PlayerOverlayController overlay(m_controller.get());
        test::runTask(overlay.open(itemAt("m", MediaKind::movie)));
        QVERIFY(overlay.expanded());
        overlay.close();
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::playing);
        test::runTask(overlay.open());
        QVERIFY(m_controller->isPlaying());

        m_controller->toggle(); // the user's own pause survives collapse and expand
        overlay.close();
        test::runTask(overlay.open());
        QVERIFY(!m_controller->isPlaying());

        test::runTask(overlay.open(itemAt("s")));
        overlay.close();
        QVERIFY(m_controller->isPlaying());
    }

    void pageHiddenPauseEndsWithTheNextResume()
    {
        scripted();
        test::runTask(m_controller->play(itemAt("m", MediaKind::movie)));
        m_controller->pauseForHiddenPage();
        QVERIFY(!m_controller->isPlaying());
        m_controller->toggle(false);
        QVERIFY(m_controller->isPlaying());
    }

    // 30 then 15 minutes: one pause, 15 minutes after the second choice.
    void sleepTimerPausesOnce()
    {
        // A long item on an engine whose position moves, so the stream stays alive.
        auto &engine = simulated();
        test::runTask(m_controller->play(itemAt("long", MediaKind::song, 2h)));
        m_controller->setSleepTimer(30min);
        m_env->clock.advance(5min);
        m_controller->setSleepTimer(15min);
        QVERIFY(m_controller->sleepTimerActive());
        m_env->clock.advance(15min - 1s);
        QVERIFY(m_controller->isPlaying());
        m_env->clock.advance(1s);
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
        QVERIFY(!m_controller->sleepTimerActive());
        const Duration pausedAt = engine.positionListenable().value();
        QCOMPARE(pausedAt, Duration(20min));
        QSignalSpy changes(m_controller.get(), &ChangeNotifier::changed);
        m_env->clock.advance(20min); // no second expiry of the first choice
        QCOMPARE(changes.size(), 0);

        m_controller->setSleepTimer(15min); // expiry while paused plays nothing
        m_env->clock.advance(15min);
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
        QCOMPARE(engine.positionListenable().value(), pausedAt);
    }

    // Three changes a second apart write once, 2 s after the last; a closed session
    // writes nothing until playback starts again.
    void queueSavesAreDebouncedAndClosedWithTheSession()
    {
        scripted();
        m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("p1"));
        const QString key = QueueStore::keyFor(QStringLiteral("p1"));
        playList();
        m_env->stores.preferences.remove(key);
        for (const char *id : {"x", "y", "z"}) {
            m_controller->addToQueue(itemAt(QString::fromLatin1(id)));
            m_env->clock.advance(1s);
        }
        QVERIFY(!m_env->stores.preferences.contains(key));
        m_env->clock.advance(1s);
        QVERIFY(m_env->stores.preferences.contains(key));
        QVERIFY(!m_env->stores.preferences.getString(key)->contains(QStringLiteral("\"source\"")));

        m_controller->closeSession();
        QVERIFY(!m_env->stores.preferences.contains(key));
        QVERIFY(!m_controller->sessionOpen().value());
        QVERIFY(std::holds_alternative<PlaybackIdle>(m_controller->phase()));
        m_controller->addToQueue(itemAt("w"));
        m_env->clock.advance(3s);
        QVERIFY(!m_env->stores.preferences.contains(key));
        QCOMPARE(current(), QStringLiteral("a"));

        m_controller->toggle();
        m_env->clock.advance(3s);
        QVERIFY(m_env->stores.preferences.contains(key));
    }

    // A rewinding stop saves where it was, until the next play.
    void rewindingStopKeepsThePosition()
    {
        auto &engine = scripted();
        m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("p1"));
        playList();
        engine.setPosition(90s);
        m_controller->stop(true);
        QCOMPARE(engine.calls.constLast(), QStringLiteral("seek 0"));
        QCOMPARE(m_controller->positionToPersist(), Duration(90s));
        m_controller->flushForAppDetach();
        const auto saved = QueueStore(m_env->stores.preferences).load(QStringLiteral("p1"));
        QVERIFY(saved);
        QCOMPARE(saved->positionMs, 90000);
        QCOMPARE(saved->intent, PlaybackIntent::stopped);
    }

    // The end of an episode plays the next one; with autoplay off it halts.
    void seriesCompletionFollowsTheAutoplaySetting_data()
    {
        QTest::addColumn<bool>("autoplay");
        QTest::newRow("autoplay on") << true;
        QTest::newRow("autoplay off") << false;
    }
    void seriesCompletionFollowsTheAutoplaySetting()
    {
        QFETCH(bool, autoplay);
        m_env->settings.setAutoplayNextEpisode(autoplay);
        const SeriesDetail &series = *demoSeriesDetails().constFind(QStringLiteral("sr1"));
        registerLiveSeries(series); // as the service sent it
        const MediaItem first = episodeMediaItem(EpisodeLocation{series, 0, 0});
        const QString second = series.seasons().at(0).episodes().at(1).id();
        auto &engine = scripted();
        test::runTask(m_controller->play(first));
        QCOMPARE(m_controller->nextEpisodeItem()->id(), second);
        engine.setPosition(engine.durationListenable().value());
        emit engine.completedStream();
        QCOMPARE(current(), autoplay ? second : first.id());
        QCOMPARE(m_controller->isPlaying(), autoplay);
    }

    // A stream that ends well before its duration dropped: retried where it stopped.
    void earlyEndIsRetriedNotCompleted()
    {
        auto &engine = scripted();
        playList();
        QSignalSpy completions(m_controller.get(), &PlaybackController::itemCompleted);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            engine.setPosition(31s);
            emit engine.completedStream();
            m_env->clock.advance(2s);
            QCOMPARE(engine.calls.constLast(), QStringLiteral("load /a 31000"));
        }
        engine.setPosition(31s);
        emit engine.completedStream();
        m_env->clock.advance(2s);
        QCOMPARE(completions.size(), 0);
        QCOMPARE(current(), QStringLiteral("a"));
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->errorCode(), PlaybackErrorCode::network);
        QCOMPARE(m_controller->errorOccurrence(), 1);

        // Within the slack of the duration it is a completion.
        m_controller->toggle();
        engine.setPosition(58s);
        emit engine.completedStream();
        QCOMPARE(completions.size(), 1);
        QCOMPARE(current(), QStringLiteral("b"));
    }

    // One sample per start, the first of the process cold; a start that took over 60 s,
    // progress far past the armed start, progress while paused and a late arm of an
    // older request prove nothing.
    void startProbeMeasuresTapToFirstProgress()
    {
        Duration now{0};
        QStringList samples;
        PlaybackStartProbe probe([&](const PlaybackStartSample &sample) { samples << sample.toString(); },
                                 [&] { return now; });
        const MediaItem song = itemAt("s1");
        probe.begin(1);
        probe.arm(1, 0s);
        now = 70s;
        probe.onPosition(1s, true, song);
        probe.begin(2);
        probe.arm(2, 30s);
        now += 2s;
        probe.onPosition(45s, true, song);
        probe.onPosition(30500ms, false, song);
        probe.onPosition(30500ms, true, song);
        probe.begin(3);
        probe.arm(2, 0s);
        probe.onPosition(1s, true, song);
        probe.arm(3, 0s);
        now += 500ms;
        probe.onPosition(1s, true, song);
        QCOMPARE(samples, (QStringList{"PlaybackStartSample(s1, 2000 ms, cold: true)",
                                       "PlaybackStartSample(s1, 500 ms, cold: false)"}));
    }

private:
    test::ScriptedEngine &scripted()
    {
        auto engine = std::make_unique<test::ScriptedEngine>();
        auto &ref = *engine;
        makeController(std::move(engine));
        return ref;
    }
    SimulatedEngine &simulated()
    {
        auto engine = std::make_unique<SimulatedEngine>();
        auto &ref = *engine;
        makeController(std::move(engine));
        return ref;
    }
    void makeController(std::unique_ptr<PlaybackEngine> engine)
    {
        m_controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(engine), .initialItems = m_env->catalogue});
    }
    void playList()
    {
        const PlayRequest request = m_controller->beginPlayRequest(m_env->catalogue.constFirst());
        test::runTask(m_controller->playAll(m_env->catalogue, request));
    }
    QString current() const { return m_controller->queue().current().id(); }

    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<PlaybackController> m_controller;
};

QTEST_MAIN(PlaybackControllerTest)
#include "tst_playback_controller.moc"

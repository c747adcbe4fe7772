/*
 * Drives the playback error coordinator through the signals of a simulated engine and checks what
 * it asks of a fake controller: one fresh manifest resolution, delayed reloads and at last a held
 * message. An emitted error enters the coordinator, which answers through the hooks; the fake
 * counts those calls and records their arguments. The two second wait before a reload passes when
 * a test advances the fake clock, so the counts can be checked to the millisecond. Clock, engine,
 * controller and coordinator are built anew for each test, and the coordinator is torn down before
 * the engine it refers to.
 */
#include "FakeClock.h"
#include "core/playback/PlaybackErrorCoordinator.h"
#include "core/playback/engine/SimulatedEngine.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The controller as the coordinator sees it.
struct FakeController {
    bool manifestBacked = false;
    std::optional<QString> itemId = QStringLiteral("a");
    bool playing = true;
    // Makes reloadCurrent throw after it has counted the call, so a failed reload still shows up
    // in reloads.
    bool reloadThrows = false;
    int manifestRetries = 0;
    int reloads = 0;
    std::chrono::microseconds position{0};
    QList<std::chrono::microseconds> reloadedAt;
    // Read inside the hook, because a later load or item change can make the same token stale.
    bool tokenCurrentAtReload = false;
    int notifications = 0;
    // A pointer, so a test can switch the language after the hooks were handed out: the
    // localizations hook reads it on each call.
    const AppLocalizations *texts = &appLocalizationsEn();

    // The lambdas capture this object's address and read its fields when called. A test can
    // therefore change a field between two signals and the coordinator sees the new value, but the
    // object must stay where it is while the hooks are in use.
    PlaybackErrorCoordinator::Hooks hooks()
    {
        return {
            .isManifestBacked = [this] { return manifestBacked; },
            .currentItemId = [this] { return itemId; },
            .retryManifestBackedPlayback = [this]() -> QCoro::Task<void> {
                // Neither coroutine suspends and a QCoro task starts at once, so the counters are
                // up to date as soon as the hook returns.
                ++manifestRetries;
                co_return;
            },
            .reloadCurrent = [this](GenerationToken stillWanted, std::chrono::microseconds at) -> QCoro::Task<void> {
                ++reloads;
                reloadedAt.append(at);
                tokenCurrentAtReload = stillWanted.isCurrent();
                if (reloadThrows)
                    throw AppException(QStringLiteral("reload refused"));
                co_return;
            },
            .lastPosition = [this] { return position; },
            .isPlaying = [this] { return playing; },
            .setPlaying = [this](bool value) { playing = value; },
            .notifyListeners = [this] { ++notifications; },
            .localizations = [this]() -> const AppLocalizations & { return *texts; },
        };
    }
};

// The text holds an address with a signature on purpose: comparing message() with the localised
// text then shows that the engine's wording did not get through.
PlaybackError failure(PlaybackErrorCode code = PlaybackErrorCode::http5xx)
{
    return PlaybackError{QStringLiteral("loading failed: HTTP error 503 at https://cdn.example/a.mp4?sig=s3cret"),
                         PlaybackErrorKind::transient, code};
}

}

class PlaybackErrorCoordinatorTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_clock = std::make_unique<test::FakeClock>();
        m_engine = std::make_unique<SimulatedEngine>();
        // Assigned in place, so the object keeps the address that the hooks on the next line
        // capture.
        m_controller = FakeController{};
        m_coordinator = std::make_unique<PlaybackErrorCoordinator>(*m_engine, m_controller.hooks());
    }
    void cleanup()
    {
        // The coordinator holds a reference to the engine and has to go before it; the clock that
        // drives the waits goes last.
        m_coordinator.reset();
        m_engine.reset();
        m_clock.reset();
    }

    // One re-resolution, three silent reloads 2 s after each error, then the banner.
    void manifestBackedItemRetriesThenHolds()
    {
        m_controller.manifestBacked = true;
        // The first error of a manifest-backed item asks for a new manifest at once, without a
        // wait and without using up a reload.
        emit m_engine->errorStream(failure());
        QCOMPARE(m_controller.manifestRetries, 1);
        QCOMPARE(m_controller.reloads, 0);

        for (int retry = 1; retry <= 3; ++retry) {
            emit m_engine->errorStream(failure());
            // The wait is checked from both sides: after 1999 ms the count is still retry - 1, and
            // the next millisecond makes it retry.
            m_clock->advance(1999ms);
            QCOMPARE(m_controller.reloads, retry - 1);
            m_clock->advance(1ms);
            QCOMPARE(m_controller.reloads, retry);
            QCOMPARE(m_controller.notifications, retry);
            QCOMPARE(m_coordinator->message(), std::nullopt);
        }
        QCOMPARE(m_controller.manifestRetries, 1);

        // The fifth error overall: one went to the re-resolution and three to reloads, so this one
        // is shown and playback stops.
        emit m_engine->errorStream(failure());
        // The user reads the localised text, never the engine's with its address.
        QCOMPARE(m_coordinator->message(), appLocalizationsEn().playbackErrorLoadFailed);
        QCOMPARE(m_coordinator->kind(), PlaybackErrorKind::transient);
        QCOMPARE(m_coordinator->code(), PlaybackErrorCode::http5xx);
        // Errors that were retried silently are not counted; the held one is the first.
        QCOMPARE(m_coordinator->errorCount(), 1);
        QCOMPARE(m_coordinator->occurrence(), 1);
        QCOMPARE(m_controller.playing, false);
        // Three reloads and the banner make four; the re-resolution notified nobody.
        QCOMPARE(m_controller.notifications, 4);
        // No further reload may be waiting behind the banner.
        m_clock->advance(5s);
        QCOMPARE(m_controller.reloads, 3);
    }

    void everyStartGrantsItsOwnRetries()
    {
        m_controller.manifestBacked = true;
        emit m_engine->errorStream(failure());
        emit m_engine->errorStream(failure()); // the same start: a reload, not a second re-resolution
        QCOMPARE(m_controller.manifestRetries, 1);
        // Stands for a new start of the same item, which may ask for a manifest once more.
        m_coordinator->forgetManifestRetry();
        emit m_engine->errorStream(failure());
        QCOMPARE(m_controller.manifestRetries, 2);

        m_controller.manifestBacked = false;
        // Three errors without a step of the clock between them use up retries although their
        // waits overlap, so the error after the 2 s is held.
        for (int i = 0; i < 3; ++i)
            emit m_engine->errorStream(failure());
        m_clock->advance(2s);
        emit m_engine->errorStream(failure());
        QVERIFY(m_coordinator->message().has_value());

        m_coordinator->clear();
        m_controller.itemId = QStringLiteral("b"); // a new current item starts with fresh retries
        emit m_engine->errorStream(failure());
        QCOMPARE(m_coordinator->message(), std::nullopt);
        m_clock->advance(2s);
        // The count runs over the whole test: the overlapping waits for "a" came to one reload,
        // and "b" adds the second.
        QCOMPARE(m_controller.reloads, 2);
    }

    // The retry resumes where the stream stopped, read when the failure arrived; the
    // reload is announced as pending until a load replaces it.
    void reloadResumesAtTheLastReportedPosition()
    {
        m_controller.position = 95s;
        emit m_engine->errorStream(failure(PlaybackErrorCode::network));
        QVERIFY(m_coordinator->isReloading());
        m_controller.position = 0s; // the engine forgets its position once the source failed
        m_clock->advance(2s);
        // The reload gets 95 s, not the 0 s that lastPosition would give by the time it runs.
        QCOMPARE(m_controller.reloadedAt, QList<std::chrono::microseconds>{95s});
        QVERIFY(m_controller.tokenCurrentAtReload);
        m_coordinator->clear(); // the reload's own load
        QVERIFY(!m_coordinator->isReloading());
    }

    // A load in the meantime, or another current item, makes a waiting reload stale.
    void waitingReloadIsDroppedWhenSuperseded()
    {
        emit m_engine->errorStream(failure());
        m_clock->advance(1s);
        m_coordinator->clear();
        m_clock->advance(2s);
        // The reload was due 2 s after the error; the clock now stands at 3 s, so clear()
        // cancelled it rather than delayed it.
        QCOMPARE(m_controller.reloads, 0);

        emit m_engine->errorStream(failure());
        // No call tells the coordinator of the change; the item is compared when the wait ends.
        m_controller.itemId = QStringLiteral("b");
        m_clock->advance(2s);
        QCOMPARE(m_controller.reloads, 0);

        m_controller.itemId = QStringLiteral("a");
        m_controller.reloadThrows = true;
        emit m_engine->errorStream(failure());
        // The exception must end as this warning and not leave the coordinator. QTest also fails
        // the test if the announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, "automatic playback retry failed: reload refused");
        m_clock->advance(2s);
        QCOMPARE(m_controller.reloads, 1);
        // The notification belongs to a reload that runs: had the two dropped waits notified as
        // well, this would be 3.
        QCOMPARE(m_controller.notifications, 1);
    }

    // The service refused the item (too many devices stream): a reload already waiting is
    // dropped, its later failures are neither re-resolved nor reloaded and leave the
    // refusal's text in place, until a new load of the item grants retries again.
    void aRefusedItemIsNotAskedForAgain()
    {
        const QString refusal = appLocalizationsEn().playbackGateStreamLimitToast;
        m_controller.manifestBacked = true;
        emit m_engine->errorStream(failure());
        emit m_engine->errorStream(failure()); // after the re-resolution: a reload waits
        QCOMPARE(m_controller.manifestRetries, 1);
        QVERIFY(m_coordinator->isReloading());

        m_coordinator->refuse(refusal, PlaybackErrorCode::http4xx);
        QVERIFY(!m_coordinator->isReloading());
        m_clock->advance(2s);
        QCOMPARE(m_controller.reloads, 0);

        // A fresh start alone does not lift a refusal, even though it grants a new re-resolution;
        // clear() below does.
        m_coordinator->forgetManifestRetry();
        // Five errors are more than the three reloads an item gets, so an ordinary item would have
        // shown the load-failed text by now.
        for (int late = 0; late < 5; ++late) {
            emit m_engine->errorStream(failure(PlaybackErrorCode::http4xx));
            m_clock->advance(2s);
        }
        QCOMPARE(m_controller.manifestRetries, 1);
        QCOMPARE(m_controller.reloads, 0);
        QCOMPARE(m_coordinator->message(), refusal);
        QCOMPARE(m_coordinator->code(), PlaybackErrorCode::http4xx);

        m_coordinator->clear();
        emit m_engine->errorStream(failure());
        QCOMPARE(m_controller.manifestRetries, 2);
    }

    void deadStreamCountsOnlyWhilePlaying()
    {
        m_controller.playing = false;
        m_coordinator->reportDeadStream(appLocalizationsEn().playbackErrorStalled);
        m_clock->advance(3s);
        QCOMPARE(m_controller.reloads, 0);

        m_controller.playing = true;
        // A stalled stream shares the limit of three reloads: reports one to three each lead to
        // one, the fourth is held with the timeout code.
        for (int i = 0; i < 4; ++i) {
            m_coordinator->reportDeadStream(appLocalizationsEn().playbackErrorStalled);
            m_clock->advance(2s);
        }
        QCOMPARE(m_controller.reloads, 3);
        QCOMPARE(m_coordinator->message(), QStringLiteral("Playback stalled — nothing is playing."));
        QCOMPARE(m_coordinator->code(), PlaybackErrorCode::timeout);
    }

    // A notice raises occurrence, so a repeated text can be told apart, but it is no error:
    // errorCount stays 0 and playback goes on.
    void noticeIsHeldWithoutACode()
    {
        emit m_engine->noticeStream(QStringLiteral("Subtitles unavailable"));
        QCOMPARE(m_coordinator->message(), QStringLiteral("Subtitles unavailable"));
        QCOMPARE(m_coordinator->kind(), PlaybackErrorKind::transient);
        QCOMPARE(m_coordinator->code(), std::nullopt);
        QCOMPARE(m_coordinator->occurrence(), 1);
        QCOMPARE(m_coordinator->errorCount(), 0);
        QCOMPARE(m_controller.playing, true);
        QCOMPARE(m_controller.notifications, 1);
    }

    void blockedPlayStopsOnlyWhilePlaying_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << false << "Playback was blocked by the browser — tap play to start.";
        QTest::newRow("fa") << true << "پخش توسط مرورگر مسدود شد — برای شروع روی پخش بزنید.";
    }
    void blockedPlayStopsOnlyWhilePlaying()
    {
        QFETCH(bool, persian);
        QFETCH(QString, text);
        m_controller.texts = persian ? &appLocalizationsFa() : &appLocalizationsEn();
        m_controller.playing = false;
        // While paused there is no start to block, so the signal leaves no message.
        emit m_engine->playBlockedStream();
        QCOMPARE(m_coordinator->message(), std::nullopt);

        m_controller.playing = true;
        emit m_engine->playBlockedStream();
        QCOMPARE(m_controller.playing, false);
        QCOMPARE(m_coordinator->message(), text);
        QCOMPARE(m_coordinator->code(), std::nullopt);
        QCOMPARE(m_coordinator->occurrence(), 1);
        QCOMPARE(m_controller.notifications, 1);
    }

    // A message set directly skips retries and hooks alike: both calls count at once, and
    // notifying is left to the caller.
    void directMessagesCountAndClearKeepsCounters()
    {
        m_coordinator->setMessage(appLocalizationsEn().playbackErrorLoadFailed);
        QCOMPARE(m_coordinator->code(), PlaybackErrorCode::unknown);
        m_coordinator->setMessage(appLocalizationsEn().playbackErrorLoadFailed, PlaybackErrorCode::noUrl);
        QCOMPARE(m_coordinator->code(), PlaybackErrorCode::noUrl);
        QCOMPARE(m_coordinator->errorCount(), 2);
        QCOMPARE(m_coordinator->occurrence(), 2);
        QCOMPARE(m_controller.notifications, 0);

        // Only the held message, kind and code go; the counters keep running, so the next message
        // gets a new occurrence number.
        m_coordinator->clear();
        QCOMPARE(m_coordinator->message(), std::nullopt);
        QCOMPARE(m_coordinator->kind(), std::nullopt);
        QCOMPARE(m_coordinator->code(), std::nullopt);
        QCOMPARE(m_coordinator->errorCount(), 2);
        QCOMPARE(m_coordinator->occurrence(), 2);
    }

private:
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<SimulatedEngine> m_engine;
    FakeController m_controller;
    std::unique_ptr<PlaybackErrorCoordinator> m_coordinator;
};

QTEST_GUILESS_MAIN(PlaybackErrorCoordinatorTest)
#include "tst_playback_error_coordinator.moc"

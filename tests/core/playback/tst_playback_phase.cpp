/*
 * Checks how a single playback phase is derived from a pending request, the playing flag, a held
 * error and the session state, and how a session model decides what has to be pushed. The phase
 * tests are stateless: inputs go in, and the resulting variant is judged by its alternative, its
 * name and its content. The session tests feed one model a series of snapshots, so every
 * expectation depends on the snapshots synced before it. Elapsed time comes from a fake clock that
 * moves only when a test advances it.
 */
#include "CatalogueFixtures.h"
#include "FakeClock.h"
#include "core/playback/PlaybackPhase.h"
#include "core/playback/PlaybackSessionModel.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The enumerators must stand in the same order as the alternatives of PlaybackPhase, because
// shownOf casts the variant index directly: index 4 becomes paused. A new alternative needs its
// counterpart at the same place here.
enum class Shown { idle, requested, preparing, playing, paused, failed };
enum class Pending { none, requested, preparing };

Shown shownOf(const PlaybackPhase &phase) { return static_cast<Shown>(phase.index()); }

// A function-local static is built on the first call and lives until exit, so the returned
// reference stays valid for any phase made from it.
const MediaItem &currentItem()
{
    static const MediaItem item = test::minimalItem("current");
    return item;
}

PlayRequest requestFor(const QString &id) { return PlayRequest{7, test::minimalItem(id)}; }

// Id, duration and artwork are fixed, so two snapshots built here can differ only in position,
// playing and speed. That ties a decision to the one argument a test changed.
PlaybackSessionSnapshot snapshot(std::chrono::microseconds position, bool playing = false, double speed = 1.0)
{
    return PlaybackSessionSnapshot{.itemId = QStringLiteral("s1"),
                                   .duration = 200s,
                                   .artworkUrl = QStringLiteral("https://img.example/s1.jpg"),
                                   .isPlaying = playing,
                                   .isBuffering = false,
                                   .speed = speed,
                                   .position = position};
}

}

class PlaybackPhaseTest : public QObject {
    Q_OBJECT
private slots:
    // Read together, the rows give the order: a pending request wins over playing, playing over a
    // held error, an error over an open session, and idle is what remains.
    void phaseFollowsItsInputsInOrderOfPrecedence_data()
    {
        QTest::addColumn<Pending>("pending");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("errorHeld");
        QTest::addColumn<bool>("sessionOpen");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QString>("name"); // as crash reports carry it

        constexpr Pending none = Pending::none;
        constexpr Pending requested = Pending::requested;
        constexpr Pending preparing = Pending::preparing;
        QTest::newRow("nothing ever played") << none << false << false << false << Shown::idle << "idle";
        QTest::newRow("request while another item plays")
            << requested << true << false << true << Shown::requested << "requested";
        QTest::newRow("preparing over a held error")
            << preparing << false << true << true << Shown::preparing << "preparing";
        QTest::newRow("playing") << none << true << false << true << Shown::playing << "playing";
        QTest::newRow("resumed while an error is still held")
            << none << true << true << true << Shown::playing << "playing";
        QTest::newRow("error while paused") << none << false << true << true << Shown::failed << "failed";
        QTest::newRow("paused") << none << false << false << true << Shown::paused << "paused";
        // An item is passed in for every row, so idle here follows from the closed session and not
        // from a missing item.
        QTest::newRow("session closed with an item current")
            << none << false << false << false << Shown::idle << "idle";
        // Pairs with the row above: the held error alone turns idle into failed, so it has to be
        // tested before the session state.
        QTest::newRow("session closed while an error is held")
            << none << false << true << false << Shown::failed << "failed";
    }
    void phaseFollowsItsInputsInOrderOfPrecedence()
    {
        QFETCH(Pending, pending);
        QFETCH(bool, playing);
        QFETCH(bool, errorHeld);
        QFETCH(bool, sessionOpen);
        QFETCH(Shown, shown);
        QFETCH(QString, name);
        std::optional<HeldPlaybackError> held;
        if (errorHeld)
            held = HeldPlaybackError{PlaybackErrorCode::network, 3};
        // For Pending::none neither branch below runs, and the empty optional is what tells
        // playbackPhaseOf that nothing is pending.
        std::optional<PendingPlayPhase> pendingPhase;
        if (pending == Pending::requested)
            pendingPhase = PlaybackRequested{requestFor("r")};
        if (pending == Pending::preparing)
            pendingPhase = PlaybackPreparing{requestFor("r")};
        // The inputs are filled by position. The playing and session flags are both bool, so
        // swapping them in the struct would still compile and only show up as failing rows.
        const PlaybackPhase phase =
            playbackPhaseOf(PlaybackPhaseInputs{pendingPhase, playing, held, sessionOpen}, currentItem());
        QCOMPARE(shownOf(phase), shown);
        QCOMPARE(playbackPhaseName(phase), name);
    }

    void phasesCarryWhatTheInterfaceShows()
    {
        // The item "current" is playing at the same time, so getting "asked" back proves that the
        // phase carries the requested item.
        const PlaybackPhase requested = playbackPhaseOf(
            PlaybackPhaseInputs{.pending = PendingPlayPhase(PlaybackRequested{requestFor("asked")}), .isPlaying = true},
            currentItem());
        QCOMPARE(pendingItem(requested)->id(), QStringLiteral("asked"));
        QCOMPARE(std::get<PlaybackRequested>(requested).request.toString(), QStringLiteral("PlayRequest#7(asked)"));

        // An empty code stands for an error without a known cause. The item must come from the
        // second argument, since the held error has only a code and a count.
        const PlaybackPhase failed = playbackPhaseOf(
            PlaybackPhaseInputs{.heldError = HeldPlaybackError{std::nullopt, 2}}, currentItem());
        const auto &failure = std::get<PlaybackFailed>(failed);
        QCOMPARE(failure.item.id(), QStringLiteral("current"));
        QCOMPARE(failure.code, std::nullopt);
        QCOMPARE(failure.count, 2);
        QCOMPARE(pendingItem(failed), std::nullopt);

        // Compared by alternative, not by content.
        QVERIFY(samePhase(failed, PlaybackFailed{test::minimalItem("other"), PlaybackErrorCode::decode, 9}));
        QVERIFY(!samePhase(failed, PlaybackPaused{}));
    }

    void sessionModelPushesOnlyChanges()
    {
        test::FakeClock clock;
        PlaybackSessionModel model;
        // With nothing recorded yet, the first sync reports both flags. The extra parentheses are
        // needed because the preprocessor would otherwise split the braced value at its comma.
        QCOMPARE(model.sync(snapshot(0s)), (PlaybackSessionDecision{true, true}));
        QCOMPARE(model.sync(snapshot(0s)), (PlaybackSessionDecision{false, false}));
        QCOMPARE(model.sync(snapshot(0s, true)), (PlaybackSessionDecision{false, true}));
        QCOMPARE(model.sync(snapshot(0s, true, 1.5)), (PlaybackSessionDecision{false, true}));

        // Starts as a copy of the last synced snapshot, so buffering is the only difference the
        // model can see.
        PlaybackSessionSnapshot buffering = snapshot(0s, true, 1.5);
        buffering.isBuffering = true;
        QCOMPARE(model.sync(buffering), (PlaybackSessionDecision{false, true}));

        PlaybackSessionSnapshot newArtwork = buffering;
        newArtwork.artworkUrl = QStringLiteral("https://img.example/s1-large.jpg");
        // New artwork raises the second flag too, though playing, speed and buffering are as
        // before.
        QCOMPARE(model.sync(newArtwork), (PlaybackSessionDecision{true, true}));
        QCOMPARE(model.sync(newArtwork), (PlaybackSessionDecision{false, false}));
    }

    void steadyPlaybackIsNoSeek()
    {
        test::FakeClock clock;
        PlaybackSessionModel model;
        // Expected position is the recorded one plus elapsed time times speed: 30 s + 10 s × 2 =
        // 50 s, which the next sync matches exactly.
        model.sync(snapshot(30s, true, 2.0));
        clock.advance(10s);
        QCOMPARE(model.sync(snapshot(50s, true, 2.0)), (PlaybackSessionDecision{false, false}));
        // Still measured from the last recorded state: 10 s later at 2x is 70 s.
        clock.advance(10s);
        QCOMPARE(model.sync(snapshot(70s + 1500ms, true, 2.0)), (PlaybackSessionDecision{false, false}));
        // The clock has not moved since the previous sync, so 90 s against an expected 70 s is far
        // outside the tolerance that let 1.5 s pass.
        QCOMPARE(model.sync(snapshot(90s, true, 2.0)), (PlaybackSessionDecision{false, true, true}));
    }

    void jumpWhilePausedIsASeekBeyondTwoSeconds_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("jump");
        QTest::addColumn<bool>("seek");
        // The explicit conversion matters: a bare 3s has type seconds, and a test row accepts only
        // values of the exact column type.
        QTest::newRow("3 s forward") << std::chrono::milliseconds(3s) << true;
        QTest::newRow("3 s back") << std::chrono::milliseconds(-3s) << true;
        QTest::newRow("1.5 s") << std::chrono::milliseconds(1500ms) << false;
        QTest::newRow("exactly 2 s") << std::chrono::milliseconds(2s) << false;
    }
    void jumpWhilePausedIsASeekBeyondTwoSeconds()
    {
        QFETCH(std::chrono::milliseconds, jump);
        QFETCH(bool, seek);
        test::FakeClock clock;
        PlaybackSessionModel model;
        model.sync(snapshot(60s));
        // Time passing while paused must not move the expected position. If it did, 90 s would be
        // expected and even the 1.5 s row would count as a seek.
        clock.advance(30s);
        const PlaybackSessionDecision decision = model.sync(snapshot(60s + jump));
        QCOMPARE(decision.stateChanged, seek);
        QCOMPARE(decision.positionJumped, seek);
    }
};

// The moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PlaybackPhaseTest)
#include "tst_playback_phase.moc"

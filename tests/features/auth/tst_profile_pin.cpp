/*
 * Tests the lock-out and storage of a four-digit PIN, and the gate that asks for it when a profile
 * is left. The PIN tests run the repository over an in-memory store and a fake clock, so minutes
 * of lock-out pass by advancing that clock. The gate tests register a scripted profile list and an
 * active-profile notifier as globals, put a counting coroutine in place of the PIN sheet, and
 * compare the outcome, the number of asks and the active profile. The globals point at objects
 * local to a test, so they must be cleared before those objects die.
 */
#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "ScriptedProfiles.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppProfileRepository.h"

#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>

using namespace zel;
using namespace zel::test;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Results are compared whole, so an incorrect answer that also carried a remaining time would fail
// the comparison.
PinAttemptResult incorrect() { return {PinAttemptStatus::incorrect, std::nullopt}; }
PinAttemptResult locked(milliseconds remaining) { return {PinAttemptStatus::lockedOut, remaining}; }

// The gate over the sample profiles (adults p1 and p2, kids p3) with kids active, an exit
// PIN set and a PIN sheet that counts its asks and gives the test's answer.
struct GateFixture {
    FakeClock clock;
    ScopedStores stores;
    ScriptedProfiles profiles;
    ValueNotifier<QString> active{QStringLiteral("p3")};
    ProfileSwitchGate gate;
    QWidget page;
    bool answer = false;
    int asks = 0;

    // The globals receive raw pointers to members and the verifier captures this, so the fixture
    // has to stay in place for as long as the gate can ask.
    GateFixture()
    {
        setAppProfileRepository(&profiles);
        setActiveProfileIdNotifier(&active);
        setProfileSwitchPin("2580");
        gate.setPinVerifier([this](QPointer<QWidget>) -> QCoro::Task<bool> {
            ++asks;
            // The answer is read when the gate asks, so a test can change it between two calls on
            // the same fixture.
            co_return answer;
        });
    }
    // This body runs before the members are destroyed, so the globals are cleared while the
    // profiles and the notifier still exist.
    ~GateFixture()
    {
        setActiveProfileIdNotifier(nullptr);
        setAppProfileRepository(nullptr);
    }
};

}

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row.
class ProfilePinTest : public QObject {
    Q_OBJECT
private slots:
    // Four failures cost nothing and the fifth locks for 30 s. From there each further failure
    // locks at once, because the end of a lock does not reset the count.
    void failuresLockForLongerAndLonger()
    {
        FakeClock clock;
        MemoryKeyValueStore preferences;
        ProfilePinRepository pins(preferences, clock);
        pins.setPin("2580");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pins.attemptPin("0000"), incorrect());
        QCOMPARE(pins.attemptPin("0000"), locked(seconds(30)));

        // During a lock even the right PIN is refused and nothing is counted.
        clock.advance(seconds(10));
        QCOMPARE(pins.attemptPin("2580"), locked(seconds(20)));
        QCOMPARE(pins.lockRemaining(), std::optional(milliseconds(seconds(20))));

        // Failures six to ten: the length doubles from 60 to 120 to 240 s, and where doubling
        // would give 480 s it stays at 300 s.
        const QList<seconds> expected{seconds(60), seconds(120), seconds(240), seconds(300), seconds(300)};
        for (const seconds lockOut : expected) {
            // Advancing by exactly the remaining time checks the boundary: at zero left the lock
            // is over and reported as nullopt, not as a zero duration.
            clock.advance(*pins.lockRemaining());
            QVERIFY(!pins.lockRemaining());
            QCOMPARE(pins.attemptPin("1111"), locked(lockOut));
        }
        clock.advance(seconds(300));
        QCOMPARE(pins.attemptPin("2580").status, PinAttemptStatus::success);
        // The counter starts again: four more failures do not lock.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pins.attemptPin("0000"), incorrect());
    }

    // A lock-out lasts its length however the wall clock is moved while it runs: set
    // forward it does not end early, set back (or a stored end far ahead) it does not
    // lock the parent out for longer. A restart after the move finds the lock as it runs.
    void aLockLastsItsLengthWhateverTheWallClock_data()
    {
        // The lock length follows from the failure count: the 5th gives 30 s, the 6th 60 s, the
        // 8th 240 s and the 9th 300 s.
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("wallShiftMs");
        QTest::addColumn<qint64>("storedAheadMs");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<int>("lengthSeconds");
        QTest::newRow("clock back a day, 5th failure") << 5 << qint64(-86'400'000) << qint64(0) << false << 30;
        QTest::newRow("clock back an hour, 8th failure") << 8 << qint64(-3'600'000) << qint64(0) << false << 240;
        // The stored end is moved about a year ahead, yet no more than the 300 s of the ninth
        // failure may be left.
        QTest::newRow("stored lock a year ahead") << 9 << qint64(0) << qint64(31'536'000'000) << false << 300;
        QTest::newRow("clock forward a day, 5th failure") << 5 << qint64(86'400'000) << qint64(0) << false << 30;
        // A lock measured by wall time alone would have 40 s left after this 20 s shift; the full
        // 60 s are expected.
        QTest::newRow("clock forward 20 s, 6th failure") << 6 << qint64(20'000) << qint64(0) << false << 60;
        QTest::newRow("clock forward an hour, then a restart") << 9 << qint64(3'600'000) << qint64(0) << true << 300;
        QTest::newRow("clock back a day, then a restart") << 5 << qint64(-86'400'000) << qint64(0) << true << 30;
    }
    void aLockLastsItsLengthWhateverTheWallClock()
    {
        QFETCH(int, failures);
        QFETCH(qint64, wallShiftMs);
        QFETCH(qint64, storedAheadMs);
        QFETCH(bool, restarts);
        QFETCH(int, lengthSeconds);
        const seconds length(lengthSeconds);
        FakeClock clock;
        MemoryKeyValueStore preferences;
        auto pins = std::make_unique<ProfilePinRepository>(preferences, clock);
        pins->setPin("2580");
        // Makes all failures but the last and waits out each lock on the way, since an attempt
        // during a lock is not counted. For nine failures the waits are 30 + 60 + 120 + 240 = 450
        // s, and the ninth then locks for 300 s.
        for (int i = 1; i < failures; ++i) {
            pins->attemptPin("0000");
            clock.advance(pins->lockRemaining().value_or(milliseconds(0)));
        }
        QCOMPARE(pins->attemptPin("0000"), locked(length));
        if (storedAheadMs)
            preferences.setInt(ProfilePinRepository::kLockUntilKey, clock.nowMs() + storedAheadMs);
        // Only the wall clock is meant to jump here; no lock time has passed, so the next attempt
        // must still report the whole length.
        clock.setNow(clock.now().addMSecs(wallShiftMs));

        QCOMPARE(pins->attemptPin("2580"), locked(length));
        clock.advance(seconds(1));
        // A new process over the same stored preferences knows only the wall clock.
        MemoryKeyValueStore restartedPreferences;
        if (restarts) {
            // The copy is taken after the clock was moved and the lock read again. With the clock
            // an hour forward, the original 300 s end would already be past, so the restart rows
            // pass only if the stored end has followed the new wall time.
            for (const QString &key : preferences.keys())
                restartedPreferences.setValue(key, *preferences.value(key));
            pins = std::make_unique<ProfilePinRepository>(restartedPreferences, clock);
        }
        // One second has passed already, so this leaves exactly one: for a 30 s lock, 1 + 28 = 29
        // s are over.
        clock.advance(length - seconds(2));
        QCOMPARE(pins->lockRemaining(), std::optional(milliseconds(seconds(1))));
        clock.advance(seconds(1));
        QVERIFY(!pins->lockRemaining());
        QCOMPARE(pins->attemptPin("2580").status, PinAttemptStatus::success);
    }

    // Without the reset, the second of the later failures would be the fifth in total (3 + 2) and
    // would lock.
    void aSuccessResetsTheCount()
    {
        FakeClock clock;
        MemoryKeyValueStore preferences;
        ProfilePinRepository pins(preferences, clock);
        pins.setPin("2580");
        for (int i = 0; i < 3; ++i)
            pins.attemptPin("0000");
        QCOMPARE(pins.attemptPin("2580").status, PinAttemptStatus::success);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pins.attemptPin("0000"), incorrect());
    }

    // A rejected PIN must leave nothing set, and setting the same PIN twice must give a different
    // hash because the salt is new each time.
    void setPinChecksAndSaltsEveryTime()
    {
        FakeClock clock;
        MemoryKeyValueStore preferences;
        ProfilePinRepository pins(preferences, clock);
        QVERIFY(!pins.hasPin());
        QVERIFY(!pins.verifyPin("1234"));
        QCOMPARE(pins.attemptPin("1234"), incorrect()); // counted even without a PIN
        // Covers a letter, too few and too many characters, and four Arabic-Indic digits. The last
        // would pass a check for Unicode digits, so only ASCII 0 to 9 may count.
        for (const char *bad : {"12a4", "123", "12345", "١٢٣٤", ""})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pins.setPin(QString::fromUtf8(bad)));
        QVERIFY(!pins.hasPin());

        pins.setPin("1234");
        const QString firstHash = *preferences.getString(ProfilePinRepository::kHashKey);
        const QString salt = *preferences.getString(ProfilePinRepository::kSaltKey);
        QCOMPARE(firstHash.size(), 64);
        QCOMPARE(salt.size(), 24);
        // The failed attempt made before a PIN existed was counted, so setting a PIN also has to
        // remove the counter.
        QVERIFY(!preferences.contains(ProfilePinRepository::kAttemptsKey));
        pins.setPin("1234");
        QVERIFY(*preferences.getString(ProfilePinRepository::kHashKey) != firstHash);
        QVERIFY(pins.verifyPin("1234"));
        QVERIFY(!pins.verifyPin("4321"));

        // A failure first puts a counter in the store, so the empty key list proves that clearing
        // removes it along with the hash and salt.
        pins.attemptPin("0000");
        pins.clearPin();
        QVERIFY(!pins.hasPin());
        QVERIFY(preferences.keys().isEmpty());
    }

    // Who may leave which profile, and when the PIN is asked.
    void theSwitchGate_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("pinSet");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<bool>("pinAnswer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("switched");
        QTest::newRow("kids to itself") << "p3" << "p3" << true << false << false << false << true;
        QTest::newRow("adult to kids") << "p1" << "p3" << true << false << false << false << true;
        QTest::newRow("adult to adult") << "p1" << "p2" << true << false << false << false << true;
        QTest::newRow("kids to adult, no PIN set") << "p3" << "p1" << false << false << false << false << true;
        QTest::newRow("kids to adult, right PIN") << "p3" << "p1" << true << false << true << true << true;
        QTest::newRow("kids to adult, refused") << "p3" << "p1" << true << false << false << true << false;
        // A target that is not in the list is treated like an adult one, so leaving kids for it
        // needs the PIN.
        QTest::newRow("kids to unknown profile") << "p3" << "p9" << true << false << false << true << false;
        // Without a list the gate cannot tell which profiles are kids, so it asks even when an
        // adult is active.
        QTest::newRow("list fails, even from adult") << "p1" << "p2" << true << true << false << true << false;
        QTest::newRow("list fails, PIN given") << "p1" << "p3" << true << true << true << true << true;
    }
    void theSwitchGate()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, pinSet);
        QFETCH(bool, listFails);
        QFETCH(bool, pinAnswer);
        QFETCH(bool, asked);
        QFETCH(bool, switched);

        FakeClock clock;
        ScopedStores stores;
        ScriptedProfiles profiles;
        profiles.failing = listFails;
        setAppProfileRepository(&profiles);
        ValueNotifier<QString> active(from);
        setActiveProfileIdNotifier(&active);
        if (pinSet)
            setProfileSwitchPin("2580");
        ProfileSwitchGate gate;
        int asks = 0;
        gate.setPinVerifier([&asks, pinAnswer](QPointer<QWidget>) -> QCoro::Task<bool> {
            ++asks;
            co_return pinAnswer;
        });
        QWidget page;

        // The three checks belong together: a refused switch must also leave the active profile as
        // it was, and an allowed one must not have asked needlessly.
        QCOMPARE(runTask(gate.activate(&page, to)), switched);
        QCOMPARE(asks, asked ? 1 : 0);
        QCOMPARE(active.value(), switched ? to : from);

        setActiveProfileIdNotifier(nullptr);
        setAppProfileRepository(nullptr);
    }

    // Confirming a switch leaves a grant for the target, and the activation that follows uses it
    // up instead of asking a second time.
    void aPinAcceptedInTheSwitcherIsUsedOnce()
    {
        GateFixture f;
        f.answer = true;

        QVERIFY(runTask(f.gate.confirmProfileSwitch(&f.page, "p1")));
        QVERIFY(runTask(f.gate.activate(&f.page, "p1")));
        QCOMPARE(f.asks, 1);
        QCOMPARE(f.active.value(), QStringLiteral("p1"));
        QCOMPARE(runTask(f.profiles.list()).size(), 3);
        // Back to kids and out again: the grant is gone, so the PIN is asked again.
        QVERIFY(runTask(f.gate.activate(&f.page, "p3")));
        QCOMPARE(f.asks, 1);
        QCOMPARE(f.active.value(), QStringLiteral("p3"));
        QVERIFY(runTask(f.gate.activate(&f.page, "p1")));
        QCOMPARE(f.asks, 2);

        // A page gone before the PIN could be asked refuses.
        f.active.setValue("p3");
        // The verifier would still answer yes here, so the refusal comes from the missing page
        // alone.
        QVERIFY(!runTask(f.gate.activate(nullptr, "p1")));
        QCOMPARE(f.active.value(), QStringLiteral("p3"));
    }

    // A PIN accepted for one switch serves that switch only: left unused, it is gone.
    void anUnusedGrantLapses_data()
    {
        QTest::addColumn<QString>("lapse");
        QTest::newRow("48 h pass") << "time";
        QTest::newRow("the wall clock is set back a day, then a minute passes") << "clock set back";
        QTest::newRow("the page fails or is left") << "dropped";
        QTest::newRow("the profile changes another way") << "changed";
    }
    void anUnusedGrantLapses()
    {
        QFETCH(QString, lapse);
        GateFixture f;
        f.answer = true;

        QVERIFY(runTask(f.gate.confirmProfileSwitch(&f.page, "p1")));
        if (lapse == "time") {
            f.clock.advance(std::chrono::hours(48));
        } else if (lapse == "clock set back") {
            // Measured by wall time, the grant would now be minus 23 h 59 min old and would seem
            // fresh; it must lapse all the same.
            f.clock.setNow(f.clock.now().addDays(-1));
            f.clock.advance(std::chrono::minutes(1));
        } else if (lapse == "dropped") {
            f.gate.dropGrant();
        } else {
            // The active profile ends where it began, so comparing it only at the time of use
            // would miss the change.
            f.active.setValue("p2");
            f.active.setValue("p3");
        }
        // With the verifier now refusing, only a surviving grant could let the switch through. The
        // second ask shows that none was left.
        f.answer = false;
        QVERIFY(!runTask(f.gate.activate(&f.page, "p1")));
        QCOMPARE(f.asks, 2);
        QCOMPARE(f.active.value(), QStringLiteral("p3"));
    }

    void deletionAndProfileChangesPassTheGate()
    {
        GateFixture f;
        const Profile kids{"p3", "Kids", 1, "kids", true};

        // Deleting the active kids profile: the next one (adult) needs the PIN.
        runTask(f.profiles.deleteProfile("p3"));
        // The list no longer holds p3, so the deleted profile is passed along to tell the gate
        // that a kids profile is being left.
        QVERIFY(!runTask(f.gate.activate(&f.page, "p1", kids)));
        f.answer = true;
        QVERIFY(runTask(f.gate.activate(&f.page, "p1", kids)));
        QCOMPARE(f.active.value(), QStringLiteral("p1"));
        // Deleting an adult profile moves on without the PIN.
        f.answer = false;
        // The verifier refuses at this point, so success means that it was not needed.
        QVERIFY(runTask(f.gate.activate(&f.page, "p2", Profile{"p1", "Sara", 7, "adult", false})));

        // A kids (here no longer listed) active profile changes no profile without the
        // PIN, whatever the change; an adult one needs none.
        f.active.setValue("p3");
        QVERIFY(!runTask(f.gate.confirmAccountChange(&f.page)));
        f.answer = true;
        QVERIFY(runTask(f.gate.confirmAccountChange(&f.page)));
        f.answer = false;
        f.active.setValue("p1");
        QVERIFY(runTask(f.gate.confirmAccountChange(&f.page)));
    }
};

QTEST_MAIN(ProfilePinTest)
#include "tst_profile_pin.moc"

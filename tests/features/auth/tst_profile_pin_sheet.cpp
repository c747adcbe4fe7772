/*
 * Drives the PIN sheet, its pad and the settings section for the exit PIN through real widgets, in
 * English and Persian. A probe holds the task that the sheet returns while the test clicks keys or
 * types, reads the labels and finally checks the task's result. Countdowns and the success pause
 * follow one shared fake clock, so a test advances it instead of waiting. Opening and closing
 * still need the event loop, so the tests poll until the pad appears or the task finishes before
 * going on.
 */
#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "TaskProbe.h"
#include "core/account/ProfilePinRepository.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/pin/ProfilePinPad.h"
#include "core/widgets/pin/ProfilePinSheet.h"
#include "features/auth/widgets/ExitPinSection.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>

using namespace zel;
using namespace zel::test;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// One clock for the whole run: a closed sheet's pad, with its timers, may outlive the
// test that opened it.
FakeClock &sheetClock()
{
    // Time is not set back between tests, so a test may rely only on the steps it advances itself,
    // not on a start time.
    static FakeClock clock;
    return clock;
}

// A window in a language, with the PIN kept in memory and time on a fake clock.
struct Fixture {
    // Members are destroyed in reverse order, so the window goes first, while the language and the
    // stores it may use are still in place.
    ScopedLanguage language;
    ScopedStores stores;
    FakeClock &clock = sheetClock();
    QWidget root;

    explicit Fixture(const QString &code) : language(code)
    {
        // The direction belongs to the whole application, so the destructor puts it back;
        // otherwise a Persian row would leave later tests mirrored.
        QApplication::setLayoutDirection(code == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        root.resize(800, 760);
        root.show();
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowExposed(&root));
    }
    // This body runs before the members are destroyed, so sheets waiting for deletion go while the
    // window and the stores still exist.
    ~Fixture()
    {
        // A closed sheet goes with the next deferred deletion; its timers belong to this clock.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The host is only looked up, not created, so this is null until a sheet has been opened over
    // the window.
    GlassOverlayEntry *top() const
    {
        GlassOverlayHost *host = GlassOverlayHost::existing(&root);
        return host ? host->top() : nullptr;
    }
    // Looks the pad up afresh on each call and gives null when no sheet is open. Tests wait for it
    // to be non-null before they use it, as press and texts need an open sheet too.
    ProfilePinPad *pad() const { return top() ? top()->findChild<ProfilePinPad *>() : nullptr; }
    void press(const QString &name) const
    {
        auto *key = top()->findChild<QAbstractButton *>(name);
        // On failure the macro returns from press, so a missing key is reported by its name and
        // never clicked.
        QVERIFY2(key, qPrintable(name));
        QTest::mouseClick(key, Qt::LeftButton);
    }
    void pressDigits(const QString &digits) const
    {
        // Keys are found by object name, the prefix followed by the plain digit, so the same
        // digits work when the pad is shown in Persian.
        for (const QChar digit : digits)
            press(QLatin1String(ProfilePinPad::digitNamePrefix) + digit);
    }
    // Collects whole label texts, so a contains check on the list needs an exact match and not
    // just a part of a label.
    QStringList texts() const
    {
        QStringList out;
        for (const GlassLabel *label : top()->findChildren<GlassLabel *>())
            out << label->text();
        return out;
    }
};

}

class ProfilePinSheetTest : public QObject {
    Q_OBJECT
private slots:
    // 61.2 s counts as 62 s and shows as 1:02, while an even 59 s stays 0:59. Rounding up keeps
    // the countdown from showing zero while a lock still has a fraction of a second to run.
    // Persian changes the digits, not the form.
    void countdownRoundsUpToWholeSeconds()
    {
        ScopedLanguage language(QStringLiteral("en"));
        QCOMPARE(ProfilePinPad::countdownText(milliseconds(61200)), QStringLiteral("1:02"));
        QCOMPARE(ProfilePinPad::countdownText(milliseconds(59000)), QStringLiteral("0:59"));
        language.set(QStringLiteral("fa"));
        QCOMPARE(ProfilePinPad::countdownText(milliseconds(61200)), QStringLiteral("۱:۰۲"));
    }

    void exitPinSectionSaysWhetherAPinIsSet_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("setLabel");
        QTest::newRow("en on") << "en" << true << "On" << "A PIN is required to leave Kids and Teen profiles." << "Change PIN";
        QTest::newRow("en off") << "en" << false << "Off"
                                << "Require a 4-digit PIN to leave Kids and Teen profiles. The PIN applies to the whole account."
                                << "Set PIN";
        QTest::newRow("fa on") << "fa" << true << "روشن" << "برای خروج از پروفایل‌های کودک و نوجوان یک پین لازم است." << "تغییر پین";
        QTest::newRow("fa off") << "fa" << false << "خاموش"
                                << "برای خروج از پروفایل‌های کودک و نوجوان یک پین چهاررقمی لازم است. این پین برای کل حساب اعمال می‌شود."
                                << "تنظیم پین";
    }

    void exitPinSectionSaysWhetherAPinIsSet()
    {
        QFETCH(QString, code);
        QFETCH(bool, hasPin);
        QFETCH(QString, badge);
        QFETCH(QString, subtitle);
        QFETCH(QString, setLabel);
        ScopedLanguage language(code);
        int sets = 0;
        int removes = 0;
        // The section is told whether a PIN is set and reports clicks through two callbacks, so
        // this test needs no stored PIN.
        ExitPinSection section(hasPin, [&sets] { ++sets; }, [&removes] { ++removes; });
        section.resize(600, 260);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        const auto *tile = section.findChild<GlassListTile *>();
        QCOMPARE(tile->subtitle(), subtitle);
        QCOMPARE(qobject_cast<AppBadge *>(tile->trailing())->text(), badge);
        auto *set = section.findChild<QAbstractButton *>(QLatin1String(ExitPinSection::setActionName));
        auto *remove = section.findChild<QAbstractButton *>(QLatin1String(ExitPinSection::removeActionName));
        QCOMPARE(set->text(), setLabel);
        QTest::mouseClick(set, Qt::LeftButton);
        // The rows without a PIN click remove as well, so that button must exist and respond in
        // both states.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(sets, 1);
        QCOMPARE(removes, 1);
        // Language and state are part of the name, as in exit-pin-en-on.png, so the four rows do
        // not overwrite each other's picture.
        QVERIFY(
            zel::test::writeScreenshot(section.grab(), QStringLiteral("exit-pin-%1-%2.png").arg(code, hasPin ? "on" : "off")));
    }

    void verifyAcceptsTheRightPinAfterAWrongOne_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("incorrect");
        QTest::newRow("en") << "en" << "Enter PIN" << "Enter the 4-digit PIN to leave this profile."
                            << "Incorrect PIN. Try again.";
        QTest::newRow("fa") << "fa" << "وارد کردن پین" << "برای خروج از این پروفایل، پین ۴ رقمی را وارد کنید."
                            << "پین اشتباه است. دوباره امتحان کنید.";
    }

    // One wrong entry clears the digits and shows the message but keeps the sheet open; the right
    // PIN then ends the task with true, though only after the success pause.
    void verifyAcceptsTheRightPinAfterAWrongOne()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, incorrect);
        Fixture f(code);
        setProfileSwitchPin("2580");
        TaskProbe<bool> verifying(ProfilePinSheet::verify(&f.root));
        QTRY_VERIFY(f.pad());
        QVERIFY(f.texts().contains(title));
        QVERIFY(f.texts().contains(subtitle));

        // Typed digits and Backspace work like the keys.
        QTest::keyClicks(f.pad(), QStringLiteral("12"));
        QCOMPARE(f.pad()->enteredDigits(), 2);
        QTest::keyClick(f.pad(), Qt::Key_Backspace);
        QCOMPARE(f.pad()->enteredDigits(), 1);
        // One digit is left after Backspace, so these three complete 1999. The fourth digit
        // submits the entry by itself; there is no confirm key to press.
        QTest::keyClicks(f.pad(), QStringLiteral("999"));
        QTRY_COMPARE(f.pad()->statusText(), incorrect);
        QCOMPARE(f.pad()->enteredDigits(), 0);
        QVERIFY(zel::test::writeScreenshot(f.root.grab(), QStringLiteral("pin-sheet-%1-incorrect.png").arg(code)));

        f.pressDigits(QStringLiteral("2580"));
        QTRY_COMPARE(f.pad()->enteredDigits(), 0);
        QVERIFY(f.pad()->statusText().isEmpty());
        // The pause runs on the fake clock, which has not moved yet, so the task cannot have ended
        // by real time passing.
        QVERIFY(!verifying.finished()); // the success mark shows first
        QVERIFY(zel::test::writeScreenshot(f.root.grab(), QStringLiteral("pin-sheet-%1.png").arg(code)));
        f.clock.advance(ProfilePinPadTokens::successHold);
        // The result reaches the probe through the event loop, hence polling and not a single
        // check.
        QTRY_VERIFY(verifying.finished());
        QCOMPARE(verifying.value(), std::optional(true));
    }

    void setupAsksTwiceAndStoresAMatchingPin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("mismatch");
        QTest::newRow("en") << "en" << "Set Profile PIN" << "Choose a 4-digit PIN." << "Confirm your new 4-digit PIN."
                            << "PINs didn't match. Try confirming again.";
        QTest::newRow("fa") << "fa" << "تنظیم پین پروفایل" << "یک پین ۴ رقمی انتخاب کنید."
                            << "پین ۴ رقمی جدید خود را تأیید کنید." << "پین‌ها مطابقت نداشتند. دوباره تأیید کنید.";
    }

    // The first entry is only remembered and the second must repeat it. After a mismatch the sheet
    // stays at the second step, so the user does not have to choose again.
    void setupAsksTwiceAndStoresAMatchingPin()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, choose);
        QFETCH(QString, confirm);
        QFETCH(QString, mismatch);
        Fixture f(code);
        TaskProbe<bool> setting(ProfilePinSheet::setup(&f.root));
        QTRY_VERIFY(f.pad());
        QVERIFY(f.texts().contains(title));
        QVERIFY(f.texts().contains(choose));

        f.pressDigits(QStringLiteral("1234"));
        QVERIFY(f.texts().contains(confirm));
        QVERIFY(f.pad()->statusText().isEmpty());
        f.pressDigits(QStringLiteral("4321"));
        QCOMPARE(f.pad()->statusText(), mismatch);
        // Checks that neither the first choice nor the wrong repeat has reached the store.
        QVERIFY(!hasProfileSwitchPin());
        QVERIFY(zel::test::writeScreenshot(f.root.grab(), QStringLiteral("pin-setup-%1-mismatch.png").arg(code)));

        // The first choice stands: confirming it stores it.
        f.pressDigits(QStringLiteral("1234"));
        // The clock is not advanced here: unlike verifying, setting a PIN ends without a timed
        // pause.
        QTRY_VERIFY(setting.finished());
        QCOMPARE(setting.value(), std::optional(true));
        // Attempting the PIN proves that the stored one is the first choice, 1234, and not the
        // mismatched 4321.
        QCOMPARE(attemptProfileSwitchPin(QStringLiteral("1234")).status, PinAttemptStatus::success);
    }

    void cancelStoresAndAcceptsNothing_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::newRow("verify") << false;
        QTest::newRow("setup") << true;
    }

    // Cancelling with two digits entered must end either kind of sheet with false and leave the
    // store as it was.
    void cancelStoresAndAcceptsNothing()
    {
        QFETCH(bool, setup);
        Fixture f(QStringLiteral("en"));
        // Verifying needs a PIN to ask for, while the setup row starts without one so that
        // anything stored by mistake would show.
        if (!setup)
            setProfileSwitchPin("2580");
        TaskProbe<bool> asking(setup ? ProfilePinSheet::setup(&f.root) : ProfilePinSheet::verify(&f.root));
        QTRY_VERIFY(f.pad());
        f.pressDigits(QStringLiteral("12"));
        f.press(QLatin1String(ProfilePinPad::cancelName));
        QTRY_VERIFY(asking.finished());
        QCOMPARE(asking.value(), std::optional(false));
        // The verify row must still have its PIN and the setup row must have none, which is the
        // opposite of the setup flag in both cases.
        QCOMPARE(hasProfileSwitchPin(), !setup);
    }

    void fiveWrongEntriesLockThePad_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("locked30");
        QTest::addColumn<QString>("locked29");
        QTest::newRow("en") << "en" << "Too many attempts. Try again in 0:30." << "Too many attempts. Try again in 0:29.";
        QTest::newRow("fa") << "fa" << "تلاش‌های ناموفق زیاد. ۰:۳۰ دیگر دوباره امتحان کنید."
                            << "تلاش‌های ناموفق زیاد. ۰:۲۹ دیگر دوباره امتحان کنید.";
    }

    // Follows the pad through a whole lock: four plain failures, a 30 s lock at the fifth, the
    // countdown, the release, and a longer lock at the sixth.
    void fiveWrongEntriesLockThePad()
    {
        QFETCH(QString, code);
        QFETCH(QString, locked30);
        QFETCH(QString, locked29);
        Fixture f(code);
        setProfileSwitchPin("2580");
        TaskProbe<bool> verifying(ProfilePinSheet::verify(&f.root));
        QTRY_VERIFY(f.pad());
        for (int attempt = 1; attempt <= 4; ++attempt) {
            f.pressDigits(QStringLiteral("1111"));
            QVERIFY(!f.pad()->isLocked());
        }
        f.pressDigits(QStringLiteral("1111"));
        QVERIFY(f.pad()->isLocked());
        QCOMPARE(f.pad()->statusText(), locked30);
        QVERIFY(zel::test::writeScreenshot(f.root.grab(), QStringLiteral("pin-sheet-%1-locked.png").arg(code)));

        // Keys are ignored while locked, even the right PIN.
        f.pressDigits(QStringLiteral("2580"));
        // No digits are taken, so this entry is neither accepted nor counted. The 60 s expected
        // further down also depends on the count still being five.
        QCOMPARE(f.pad()->enteredDigits(), 0);
        f.clock.advance(seconds(1));
        QCOMPARE(f.pad()->statusText(), locked29);
        // Together with the first second this makes exactly 30 s, at which the pad must unlock and
        // clear its message by itself.
        f.clock.advance(seconds(29));
        QVERIFY(!f.pad()->isLocked());
        QVERIFY(f.pad()->statusText().isEmpty());

        // The count goes on after the lock: the next failure locks for 60 s.
        f.pressDigits(QStringLiteral("1111"));
        QVERIFY(f.pad()->isLocked());
        QCOMPARE(profileSwitchPinLockRemaining(), std::optional<milliseconds>(seconds(60)));
        // Cancel has to work during a lock, or the sheet could not be left until the time was up.
        f.press(QLatin1String(ProfilePinPad::cancelName));
        QTRY_VERIFY(verifying.finished());
        QCOMPARE(verifying.value(), std::optional(false));
    }

    // The lock belongs to the stored PIN and not to the sheet, so a pad opened in the middle of
    // one must start out locked.
    void aRunningLockShowsAtOnce()
    {
        Fixture f(QStringLiteral("en"));
        setProfileSwitchPin("2580");
        for (int attempt = 1; attempt <= 5; ++attempt)
            attemptProfileSwitchPin(QStringLiteral("0000"));
        // Ten of the 30 s pass before the sheet opens, so its first countdown has to read 0:20 and
        // not start again at 0:30.
        f.clock.advance(seconds(10));
        TaskProbe<bool> verifying(ProfilePinSheet::verify(&f.root));
        QTRY_VERIFY(f.pad());
        QVERIFY(f.pad()->isLocked());
        QCOMPARE(f.pad()->statusText(), QStringLiteral("Too many attempts. Try again in 0:20."));
        f.pressDigits(QStringLiteral("2580"));
        QCOMPARE(f.pad()->enteredDigits(), 0);

        // The pad that opened locked must release itself when the remaining 20 s are over, without
        // being opened again.
        f.clock.advance(seconds(20));
        QVERIFY(!f.pad()->isLocked());
        f.pressDigits(QStringLiteral("2580"));
        f.clock.advance(ProfilePinPadTokens::successHold);
        QTRY_VERIFY(verifying.finished());
        QCOMPARE(verifying.value(), std::optional(true));
    }

    // Without a page the answer must be false and the task must still finish, so that a caller
    // waiting for it is not left hanging.
    void aPageThatIsGoneGetsNoPin()
    {
        Fixture f(QStringLiteral("en"));
        setProfileSwitchPin("2580");
        QCOMPARE(runTask(ProfilePinSheet::verify(nullptr)), false);
        QCOMPARE(runTask(ProfilePinSheet::setup(nullptr)), false);

        // The window closes while the sheet waits for digits.
        auto *page = new QWidget;
        page->resize(600, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        TaskProbe<bool> verifying(ProfilePinSheet::verify(page));
        // The sheet must really be open before the page goes, otherwise this would only repeat the
        // null page case. The fixture's helpers look at its own window, so the host is looked up
        // on this page.
        QTRY_VERIFY(GlassOverlayHost::existing(page) && GlassOverlayHost::existing(page)->top());
        delete page;
        QTRY_VERIFY(verifying.finished());
        QCOMPARE(verifying.value(), std::optional(false));
    }
};

QTEST_MAIN(ProfilePinSheetTest)
#include "tst_profile_pin_sheet.moc"

#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/account/KidsLock.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/controllers/ActiveProfileKeeper.h"
#include "features/auth/controllers/KidsLockKeychain.h"
#include "features/auth/data/DemoAuthRepository.h"

#include <QJsonObject>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

const QString kPin = QStringLiteral("2468");

// Sara signed in on the kids profile p3 behind an exit PIN, the lock kept in the test's
// keychain as the app keeps it.
struct LockFixture {
    FakeClock clock;
    ScopedStores stores;
    ValueNotifier<QString> active{QStringLiteral("p1")};
    std::unique_ptr<DemoAuthRepository> auth;

    LockFixture()
    {
        setActiveProfileIdNotifier(&active);
        auth = std::make_unique<DemoAuthRepository>(&stores.preferences);
        runTask(auth->login("sara@family.example", "secret"));
        keepActiveProfilePerAccount(stores.preferences, *auth);
        keepKidsLockInKeychain(stores.secure, stores.preferences, *auth);
        setProfileSwitchPin(kPin);
        active.setValue(QStringLiteral("p3"));
    }
    ~LockFixture()
    {
        auth.reset();
        setActiveProfileIdNotifier(nullptr);
    }

    QString record() const { return stores.secure.entries().value(QString::fromLatin1(kKidsLockKeychainKey)); }
    // The lock as a start finds it after the files that held it were lost.
    void loseTheFiles()
    {
        for (const QString &key : kidsLockKeys())
            stores.preferences.remove(key);
    }
    QString rememberedProfile() const
    {
        const QJsonObject remembered =
            stores.preferences.value(QString::fromLatin1(kActiveProfileByAccountKey)).value_or(QJsonValue()).toObject();
        return remembered.value(auth->currentSession()->userId).toString();
    }
};

}

class KidsLockKeychainTest : public QObject {
    Q_OBJECT
private slots:
    // The lock follows every change into the keychain; the files lost, a start with the
    // session brings back the PIN and the kids profile.
    void theLockComesBackWithTheSession()
    {
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        f.loseTheFiles();
        QVERIFY(!hasProfileSwitchPin());

        runTask(restoreKidsLockFromKeychain(f.stores.secure, f.stores.preferences, *f.auth));
        QVERIFY(hasProfileSwitchPin());
        QCOMPARE(attemptProfileSwitchPin(kPin).status, PinAttemptStatus::success);
        QCOMPARE(f.rememberedProfile(), QStringLiteral("p3"));
    }

    // A session an older version stored has no lock beside it: the files' lock stays.
    void withoutARecordTheFilesKeepTheLock()
    {
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        runTask(f.stores.secure.remove(QString::fromLatin1(kKidsLockKeychainKey)));
        runTask(restoreKidsLockFromKeychain(f.stores.secure, f.stores.preferences, *f.auth));
        QVERIFY(hasProfileSwitchPin());
        QCOMPARE(f.rememberedProfile(), QStringLiteral("p3"));
    }

    void onlyThisAccountsNewerLockReplacesTheFiles_data()
    {
        QTest::addColumn<QString>("entry"); // "older": the entry before the PIN changed
        QTest::newRow("an older entry (a write that failed)") << QStringLiteral("older");
        QTest::newRow("an empty entry") << QStringLiteral("{\"values\":{}}");
        QTest::newRow("another account's newer entry without a PIN")
            << QStringLiteral("{\"values\":{\"kids_lock.stamp\":{\"account\":\"someone-else\",\"order\":1000}}}");
        QTest::newRow("this account's entry without a stamp")
            << QStringLiteral("{\"values\":{\"profile.active_by_account\":{}}}");
    }

    // The files hold a newer lock than the keychain's entry, or one of this account where
    // the entry is another's: a start keeps the files' PIN and kids profile.
    void onlyThisAccountsNewerLockReplacesTheFiles()
    {
        QFETCH(QString, entry);
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        const QString older = f.record();
        setProfileSwitchPin(QStringLiteral("1357"));
        QTRY_VERIFY(f.record() != older);
        runTask(f.stores.secure.write(QString::fromLatin1(kKidsLockKeychainKey), entry == QLatin1String("older") ? older : entry));

        runTask(restoreKidsLockFromKeychain(f.stores.secure, f.stores.preferences, *f.auth));
        QCOMPARE(attemptProfileSwitchPin(QStringLiteral("1357")).status, PinAttemptStatus::success);
        QCOMPARE(f.rememberedProfile(), QStringLiteral("p3"));
    }

    // A keychain write that fails is made again at the next change of the lock.
    void aFailedWriteIsMadeAgainAtTheNextChange()
    {
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        const QString before = f.record();
        f.stores.secure.setFailing(true);
        setProfileSwitchPin(QStringLiteral("1357"));
        f.stores.secure.setFailing(false);
        QCOMPARE(f.record(), before);
        f.active.setValue(QStringLiteral("p4"));
        QTRY_VERIFY(f.record().contains(QStringLiteral("p4")));
        f.loseTheFiles();
        runTask(restoreKidsLockFromKeychain(f.stores.secure, f.stores.preferences, *f.auth));
        QCOMPARE(attemptProfileSwitchPin(QStringLiteral("1357")).status, PinAttemptStatus::success);
    }

    // A record that cannot be read, or is not a lock, never reads as "no lock": the
    // account is left on a profile no list holds, which counts as restricted.
    void anUnreadableRecordLeavesTheAccountLocked_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("keychainFails");
        QTest::newRow("not JSON") << "{\"values\":" << false;
        QTest::newRow("a list") << "[1,2]" << false;
        QTest::newRow("values not an object") << "{\"values\":[]}" << false;
        QTest::newRow("a profile id that is a number") << "{\"values\":{\"profile.active_by_account\":{\"u\":3}}}" << false;
        QTest::newRow("a PIN hash that is a number") << "{\"values\":{\"auth.profile_switch_pin_hash\":1}}" << false;
        QTest::newRow("the keychain refuses") << "" << true;
    }
    void anUnreadableRecordLeavesTheAccountLocked()
    {
        QFETCH(QString, record);
        QFETCH(bool, keychainFails);
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        f.loseTheFiles();
        runTask(f.stores.secure.write(QString::fromLatin1(kKidsLockKeychainKey), record));
        f.stores.secure.setFailing(keychainFails);
        runTask(restoreKidsLockFromKeychain(f.stores.secure, f.stores.preferences, *f.auth));
        f.stores.secure.setFailing(false);
        const QString remembered = f.rememberedProfile();
        QVERIFY(!remembered.isEmpty());
        QVERIFY(remembered != QStringLiteral("p1"));
    }

    // The lock goes with the session: signing out removes it from the keychain, and the
    // next sign-in keeps it there again from the files' copy.
    void theLockGoesWithTheSession()
    {
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        runTask(f.auth->logout(false));
        QTRY_VERIFY(!f.stores.secure.entries().contains(QString::fromLatin1(kKidsLockKeychainKey)));
        runTask(f.auth->login("sara@family.example", "secret"));
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
    }
};

QTEST_MAIN(KidsLockKeychainTest)
#include "tst_kids_lock_keychain.moc"

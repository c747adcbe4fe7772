#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "ScriptedProfiles.h"
#include "core/account/KidsLock.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/controllers/ActiveProfileKeeper.h"
#include "features/auth/controllers/KidsLockKeychain.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/DemoAuthRepository.h"

#include <QJsonObject>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

const QString kPin = QStringLiteral("2468");

// Sara signed in on the kids profile p3 behind an exit PIN, the lock kept in the test's
// keychain as the app keeps it; her account lists the adults p1 and p2 and the kids p3.
struct LockFixture {
    FakeClock clock;
    ScopedStores stores;
    ScriptedProfiles profiles;
    ValueNotifier<QString> active{QStringLiteral("p1")};
    std::unique_ptr<DemoAuthRepository> auth;

    LockFixture()
    {
        setAppProfileRepository(&profiles);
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
        if (auth && auth->currentSession())
            forgetUntrustedKidsLock(auth->currentSession()->userId);
        auth.reset();
        setActiveProfileIdNotifier(nullptr);
        setAppProfileRepository(nullptr);
    }

    // The process ends and the next one starts on the default profile with the session
    // the files keep, restoring the lock before any profile is adopted.
    void restart(bool keychainFails)
    {
        auth.reset();
        active.setValue(QStringLiteral("p1"));
        auth = std::make_unique<DemoAuthRepository>(&stores.preferences);
        stores.secure.setFailing(keychainFails);
        runTask(restoreKidsLockFromKeychain(stores.secure, stores.preferences, *auth));
        stores.secure.setFailing(false);
        keepKidsLockInKeychain(stores.secure, stores.preferences, *auth);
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

    // Whatever mix of copies a start finds, it opens the kids profile the newest copy of
    // Sara's lock names, or, when no copy can be believed, her first kids profile; the
    // adult profiles are never taken without the PIN and no made-up profile id is used.
    // Once a profile is chosen again, the keychain holds the lock anew.
    void everyMixOfCopiesOpensTheKidsProfile_data()
    {
        QTest::addColumn<QString>("entry"); // the keychain's entry; "older": from before the PIN changed
        QTest::addColumn<bool>("keychainFails");
        QTest::addColumn<QString>("files"); // "kept", "lost", "foreign": stamped by another account
        QTest::addColumn<QString>("pin"); // the PIN that opens the adult profiles, "" for none

        const QString notJson = QStringLiteral("{\"values\":");
        const QString empty = QStringLiteral("{\"values\":{}}");
        const QString other = QStringLiteral("{\"values\":{\"kids_lock.stamp\":{\"account\":\"someone-else\",\"order\":1000},"
                                             "\"profile.active_by_account\":{\"someone-else\":\"p1\"}}}");
        const QString badId = QStringLiteral("{\"values\":{\"profile.active_by_account\":{\"u\":3}}}");
        const struct {
            const char *name;
            QString entry;
            bool fails;
            const char *files;
            const char *pin;
        } rows[] = {
            {"damaged entry, files kept", notJson, false, "kept", "1357"},
            {"damaged entry, files lost", notJson, false, "lost", ""},
            {"damaged entry, files of another account", notJson, false, "foreign", "1357"},
            {"entry a list, files of another account", QStringLiteral("[1,2]"), false, "foreign", "1357"},
            {"entry with a numeric id, files lost", badId, false, "lost", ""},
            {"keychain refuses, files kept", QString(), true, "kept", "1357"},
            {"keychain refuses, files of another account", QString(), true, "foreign", "1357"},
            {"empty entry, files kept", empty, false, "kept", "1357"},
            {"other account's entry, files kept", other, false, "kept", "1357"},
            {"older entry, files kept", QStringLiteral("older"), false, "kept", "1357"},
            {"older entry, files lost", QStringLiteral("older"), false, "lost", "2468"},
            {"older entry, files of another account", QStringLiteral("older"), false, "foreign", "2468"},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.entry << row.fails << QString::fromLatin1(row.files) << QString::fromLatin1(row.pin);
    }
    void everyMixOfCopiesOpensTheKidsProfile()
    {
        QFETCH(QString, entry);
        QFETCH(bool, keychainFails);
        QFETCH(QString, files);
        QFETCH(QString, pin);
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        const QString older = f.record();
        setProfileSwitchPin(QStringLiteral("1357"));
        QTRY_VERIFY(f.record() != older);
        if (files == QLatin1String("lost")) {
            f.loseTheFiles();
        } else if (files == QLatin1String("foreign")) {
            // Someone else changed the lock last; Sara's remembered profile in it is an adult's.
            const QString sara = f.auth->currentSession()->userId;
            f.stores.preferences.setValue(QString::fromLatin1(kKidsLockStampKey),
                                          QJsonObject{{"account", "someone-else"}, {"order", 50}});
            f.stores.preferences.setValue(QString::fromLatin1(kActiveProfileByAccountKey), QJsonObject{{sara, "p2"}});
        }
        runTask(f.stores.secure.write(QString::fromLatin1(kKidsLockKeychainKey),
                                      entry == QLatin1String("older") ? older : entry));

        f.restart(keychainFails);
        QStringList taken;
        QObject::connect(&f.active, &ChangeNotifier::changed, &f.active, [&] { taken << f.active.value(); });
        keepActiveProfilePerAccount(f.stores.preferences, *f.auth);
        QTRY_COMPARE(f.active.value(), QStringLiteral("p3"));
        QVERIFY2(!taken.contains(QStringLiteral("locked")), qPrintable(taken.join(u',')));
        QVERIFY2(!taken.contains(QStringLiteral("p1")) && !taken.contains(QStringLiteral("p2")), qPrintable(taken.join(u',')));
        QCOMPARE(f.rememberedProfile(), QStringLiteral("p3"));
        if (pin.isEmpty())
            QVERIFY(!hasProfileSwitchPin());
        else
            QCOMPARE(attemptProfileSwitchPin(pin).status, PinAttemptStatus::success);
        QTRY_VERIFY(f.record().contains(QStringLiteral("\"p3\"")));
    }

    // With no copy to believe and a list that cannot be read, no profile is asked for at
    // all; leaving that state for an adult profile asks for the PIN.
    void withoutAListNoProfileIsAskedFor()
    {
        LockFixture f;
        QTRY_VERIFY(f.record().contains(QStringLiteral("p3")));
        const QString sara = f.auth->currentSession()->userId;
        f.stores.preferences.setValue(QString::fromLatin1(kKidsLockStampKey),
                                      QJsonObject{{"account", "someone-else"}, {"order", 50}});
        runTask(f.stores.secure.write(QString::fromLatin1(kKidsLockKeychainKey), QStringLiteral("damaged")));
        f.profiles.failing = true;
        f.restart(false);
        keepActiveProfilePerAccount(f.stores.preferences, *f.auth);
        QCOMPARE(f.active.value(), QString());
        QVERIFY(isKidsLockUntrusted(sara));
        QCOMPARE(f.record(), QStringLiteral("damaged"));
        QCOMPARE(f.rememberedProfile(), QStringLiteral("p3"));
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

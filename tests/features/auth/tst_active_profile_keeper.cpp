#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "ScriptedProfiles.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/controllers/ActiveProfileKeeper.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/DemoAuthRepository.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The sample profiles (adults p1 and p2, kids p3) as the account's list, with the test's
// own active profile and stores.
struct KeeperFixture {
    FakeClock clock;
    ScopedStores stores;
    ScriptedProfiles profiles;
    ValueNotifier<QString> active{QStringLiteral("p1")};

    KeeperFixture()
    {
        setAppProfileRepository(&profiles);
        setActiveProfileIdNotifier(&active);
    }
    ~KeeperFixture()
    {
        setActiveProfileIdNotifier(nullptr);
        setAppProfileRepository(nullptr);
    }
};

}

class ActiveProfileKeeperTest : public QObject {
    Q_OBJECT
private slots:
    // A restart starts each account on the profile it left, and signing in again (or as
    // someone else) brings back that account's own.
    void eachAccountStartsOnTheProfileItLeft()
    {
        KeeperFixture f;
        {
            DemoAuthRepository auth(&f.stores.preferences);
            runTask(auth.login("sara@family.example", "secret"));
            keepActiveProfilePerAccount(f.stores.preferences, auth);
            f.active.setValue("p3");
        }
        f.active.setValue("p1"); // the process ends; the next one starts on the default

        DemoAuthRepository restarted(&f.stores.preferences);
        keepActiveProfilePerAccount(f.stores.preferences, restarted);
        QCOMPARE(f.active.value(), QStringLiteral("p3"));

        QSignalSpy signedIn(&restarted, &AuthRepository::authState);
        runTask(restarted.login("omid@elsewhere.example", "secret"));
        QVERIFY(signedIn.wait());
        f.active.setValue("p2");
        runTask(restarted.login("sara@family.example", "secret"));
        QTRY_COMPARE(f.active.value(), QStringLiteral("p3"));
        runTask(restarted.login("omid@elsewhere.example", "secret"));
        QTRY_COMPARE(f.active.value(), QStringLiteral("p2"));
    }

    // A remembered profile the account no longer lists gives way, never to an
    // unrestricted one while an exit PIN is set.
    void anUnlistedProfileGivesWay_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("pinSet");
        QTest::addColumn<bool>("kidsDeleted");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listed") << "p3" << true << false << false << "p3";
        QTest::newRow("gone, PIN set: the kids profile") << "p9" << true << false << false << "p3";
        QTest::newRow("gone, PIN set, no restricted profile: stays unknown") << "p9" << true << true << false << "p9";
        QTest::newRow("gone, no PIN: the first profile") << "p9" << false << false << false << "p1";
        QTest::newRow("list fails: unchanged") << "p9" << false << false << true << "p9";
    }
    void anUnlistedProfileGivesWay()
    {
        QFETCH(QString, active);
        QFETCH(bool, pinSet);
        QFETCH(bool, kidsDeleted);
        QFETCH(bool, listFails);
        QFETCH(QString, expected);
        KeeperFixture f;
        f.active.setValue(active);
        if (pinSet)
            setProfileSwitchPin("2580");
        if (kidsDeleted)
            runTask(f.profiles.deleteProfile("p3"));
        f.profiles.failing = listFails;

        runTask(replaceUnlistedActiveProfile());
        QCOMPARE(f.active.value(), expected);
    }
};

QTEST_MAIN(ActiveProfileKeeperTest)
#include "tst_active_profile_keeper.moc"

/*
 * Drives the navigation history together with the app's own route table, without a window. Moves
 * made on the router reach the history as new or replaced entries, and back and forward on the
 * history move the router, so the tests check the index, the entries and the last move along with
 * the router's location. Other tests cover which pages count as standalone, the parent of a
 * location, and the scroll buckets, which are kept when going back and emptied by a new visit.
 */
#include "app/routing/AppRouter.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;

namespace {

// The app's route table under a history of its own.
struct Fixture {
    // Runs once all members are built, so the router already exists.
    Fixture() { history.attach(*router); }

    void visit(const QStringList &locations)
    {
        for (const QString &location : locations)
            router->go(location);
    }

    QStringList entries() const
    {
        QStringList list;
        // entryAt gives an empty result past the last entry, which ends the loop.
        for (int i = 0; history.entryAt(i); ++i)
            list << *history.entryAt(i);
        return list;
    }

    // The order matters: history is constructed with scrollStates and so comes after it. Being
    // last, it is also destroyed first, while the router it is attached to still exists.
    ScrollStateRegistry scrollStates;
    std::unique_ptr<Router> router = createAppRouter();
    HistoryService history{scrollStates};
};

}

class HistoryServiceTest : public QObject {
    Q_OBJECT
private slots:
    void attachStartsAtTheRoutersLocation()
    {
        Fixture f;
        QCOMPARE(f.history.index(), 0);
        QCOMPARE(f.history.currentLocation(), QStringLiteral("/"));
        QCOMPARE(f.history.lastMove(), HistoryMove::none);
        QCOMPARE(f.entries(), QStringList{"/"});
    }

    void backTwiceThenPushDropsTheForwardEntries()
    {
        Fixture f;
        f.visit({"/explore", "/album/1"});
        QCOMPARE(f.history.index(), 2);
        QCOMPARE(f.history.lastMove(), HistoryMove::push);

        f.history.back();
        f.history.back();
        QCOMPARE(f.history.index(), 0);
        QCOMPARE(f.history.lastMove(), HistoryMove::back);
        QCOMPARE(f.router->location(), QStringLiteral("/"));
        // Going back moves the index only; the entries ahead stay for forward().
        QCOMPARE(f.entries(), (QStringList{"/", "/explore", "/album/1"}));

        f.history.forward();
        QCOMPARE(f.history.index(), 1);
        QCOMPARE(f.history.lastMove(), HistoryMove::forward);
        QCOMPARE(f.router->location(), QStringLiteral("/explore"));

        f.history.back();
        // Pushed from index 0, so both "/explore" and "/album/1" are dropped and "/library"
        // becomes entry 1.
        f.visit({"/library"});
        QCOMPARE(f.history.index(), 1);
        QCOMPARE(f.entries(), (QStringList{"/", "/library"}));
        // There is no entry ahead any more, so this must leave the router where it is.
        f.history.forward();
        QCOMPARE(f.router->location(), QStringLiteral("/library"));
    }

    void backAtTheFirstEntryDoesNothingButAppBackFallsBack()
    {
        Fixture f;
        f.visit({"/library/likes"});
        f.history.back();
        QCOMPARE(f.history.index(), 0);
        // Created after the first back(), so it counts only signals from the call that has nowhere
        // to go.
        QSignalSpy spy(&f.history, &ChangeNotifier::changed);
        f.history.back();
        QCOMPARE(spy.count(), 0);

        // With nothing behind, the fallback replaces entry 0 in place: "/" becomes "/library", and
        // the entry ahead survives.
        appBack("/library", f.history);
        QCOMPARE(f.router->location(), QStringLiteral("/library"));
        QCOMPARE(f.history.index(), 0);
        QCOMPARE(f.history.lastMove(), HistoryMove::replace);
        QCOMPARE(f.entries(), (QStringList{"/library", "/library/likes"}));

        f.visit({"/album/2"});
        // An entry lies behind now, so the fallback "/" is ignored and the move is an ordinary
        // back to "/library".
        appBack("/", f.history);
        QCOMPARE(f.router->location(), QStringLiteral("/library"));
        QCOMPARE(f.history.lastMove(), HistoryMove::back);
    }

    void replaceKeepsTheIndex()
    {
        Fixture f;
        f.visit({"/explore", "/album/1"});
        appReplace("/settings", f.history);
        QCOMPARE(f.history.index(), 2);
        QCOMPARE(f.history.lastMove(), HistoryMove::replace);
        QCOMPARE(f.entries(), (QStringList{"/", "/explore", "/settings"}));
    }

    void goOrReplaceReplacesOnlyStandalonePages()
    {
        Fixture f;
        // "/explore" is not standalone and is pushed as entry 1. "/downloads" is standalone even
        // with a query, so it then takes over that entry instead of adding a third.
        goOrReplace("/explore", f.history);
        QCOMPARE(f.history.index(), 1);
        QCOMPARE(f.history.lastMove(), HistoryMove::push);
        goOrReplace("/downloads?from=x", f.history);
        QCOMPARE(f.history.index(), 1);
        QCOMPARE(f.history.lastMove(), HistoryMove::replace);
        QCOMPARE(f.entries(), (QStringList{"/", "/downloads?from=x"}));
    }

    // Each standalone page that took another's place leads back to it, latest first, then
    // back goes on through the entries; a page that is not standalone ends the chain.
    void backUndoesTheReplacesOfStandalonePages_data()
    {
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QStringList>("replacedBy");
        QTest::addColumn<QStringList>("backThrough");
        QTest::newRow("downloads over explore") << QStringList{"/explore"} << QStringList{"/downloads?from=x"}
                                                << QStringList{"/explore", "/"};
        // The entries are "/" and "/auth", and both replaces happen at index 1. Back first returns
        // to "/login" and then "/auth", undoing the replaces, and only then reaches "/".
        QTest::newRow("register over login over the hub")
            << QStringList{"/auth"} << QStringList{"/login", "/register"} << QStringList{"/login", "/auth", "/"};
        QTest::newRow("profile editor over profiles")
            << QStringList{"/auth"} << QStringList{"/profiles", "/profiles/p1/edit"}
            << QStringList{"/profiles", "/auth", "/"};
        // Only the query differs, so the second replace does not remember the first: back skips
        // "from=a" and lands on "/explore".
        QTest::newRow("the same page again keeps no copy")
            << QStringList{"/explore"} << QStringList{"/settings?from=a", "/settings?from=b"} << QStringList{"/explore", "/"};
        // "/login" remembered "/explore", but "/auth" is not standalone and clears that memory, so
        // back goes straight to "/".
        QTest::newRow("a page that is not standalone ends the chain")
            << QStringList{"/explore"} << QStringList{"/login", "/auth"} << QStringList{"/"};
    }

    void backUndoesTheReplacesOfStandalonePages()
    {
        QFETCH(QStringList, pushed);
        QFETCH(QStringList, replacedBy);
        QFETCH(QStringList, backThrough);
        Fixture f;
        f.visit(pushed);
        for (const QString &location : replacedBy)
            appReplace(location, f.history);
        // Taken after the replaces and checked last: had the index been 0 from the start, ending
        // at 0 would prove nothing.
        const int index = f.history.index();
        for (const QString &expected : backThrough) {
            QVERIFY(f.history.canGoBack());
            f.history.back();
            QCOMPARE(f.router->location(), expected);
            QCOMPARE(f.history.lastMove(), HistoryMove::back);
        }
        QVERIFY(!f.history.canGoBack());
        QCOMPARE(f.history.index(), 0);
        QVERIFY(index > 0);
    }

    void unconfirmedBackCountsAsANewEntry()
    {
        bool onboarded = true;
        ScrollStateRegistry scrollStates;
        // The lambda reads the flag by reference, so changing the variable later changes where the
        // route table redirects.
        auto router = createAppRouter({.onboardingCompleted = [&] { return onboarded; }});
        HistoryService history(scrollStates);
        history.attach(*router);
        router->go("/explore");
        // Going back to "/" now lands elsewhere: that arrival is a new entry.
        onboarded = false;
        history.back();
        QCOMPARE(router->location(), QStringLiteral("/onboarding"));
        // Back left "/explore" at index 1 and asked for "/", but the router arrived at
        // "/onboarding". As that is not the entry asked for, it is pushed after "/explore" as
        // entry 2.
        QCOMPARE(history.index(), 2);
        QCOMPARE(history.lastMove(), HistoryMove::push);
        QCOMPARE(history.entryAt(2), QStringLiteral("/onboarding"));
    }

    void sameLocationAddsNothing()
    {
        Fixture f;
        f.visit({"/explore", "/explore", "/explore/rail"});  // the last redirects to /explore
        QCOMPARE(f.entries(), (QStringList{"/", "/explore"}));
    }

    void standaloneRoutes_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("standalone");
        QTest::newRow("profile with id") << "/profile/p1" << true;
        QTest::newRow("profile create") << "/profiles/new" << true;
        QTest::newRow("with query") << "/settings?from=%2F" << true;
        QTest::newRow("account edit") << "/auth/edit" << true;
        QTest::newRow("reset password") << "/reset-password?token=x" << true;
        // Sharing the first letters with "/profiles" is not enough; a whole path segment has to
        // match.
        QTest::newRow("same letters") << "/profilesx" << false;
        QTest::newRow("explore") << "/explore" << false;
        // The hub itself is an ordinary page, although "/auth/edit" below it is standalone.
        QTest::newRow("auth hub") << "/auth" << false;
    }

    void standaloneRoutes()
    {
        QFETCH(QString, location);
        QFETCH(bool, standalone);
        QCOMPARE(isStandaloneRoute(location), standalone);
    }

    // The query is ignored. Pages under "/explore" and "/library" lead to their section, the other
    // pages lead to "/", and the root has no parent. A detail page such as "/album/5" therefore
    // gives "/" and not "/album".
    void parentLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("parent");  // empty: none
        QTest::newRow("explore rail") << "/explore/rail/new" << "/explore";
        QTest::newRow("detail") << "/album/5" << "/";
        QTest::newRow("library section") << "/library/likes?x=1" << "/library";
        QTest::newRow("explore itself") << "/explore" << "/";
        QTest::newRow("other nested") << "/profiles/p1/edit" << "/";
        QTest::newRow("root") << "/" << "";
        QTest::newRow("root with query") << "/?a=1" << "";
    }

    void parentLocations()
    {
        QFETCH(QString, location);
        QFETCH(QString, parent);
        QCOMPARE(parentLocationOf(location).value_or(QString()), parent);
    }

    void backFindsTheScrollBucketWhileNewVisitsStartAfresh()
    {
        Fixture f;
        f.visit({"/explore"});
        f.scrollStates.bucketFor("/explore")->write("list", 300);
        f.visit({"/album/1"});
        f.history.back();
        // Returning by back() keeps the bucket, so the saved offset of 300 is still there.
        QCOMPARE(f.scrollStates.bucketFor("/explore")->read("list").toInt(), 300);
        // The same location reached by a push is a new visit and must start with an empty bucket.
        f.visit({"/album/1", "/explore"});
        QVERIFY(!f.scrollStates.bucketFor("/explore")->read("list").isValid());
    }

    void thirtyThreeLocationsEvictTheFirstBucket()
    {
        ScrollStateRegistry registry;
        // The registry keeps 32 buckets, so the 33rd, "/album/32", pushes out "/album/0".
        for (int i = 0; i < 33; ++i)
            registry.bucketFor(QStringLiteral("/album/%1").arg(i));
        QVERIFY(!registry.holds("/album/0"));
        QVERIFY(registry.holds("/album/1"));
        QVERIFY(registry.holds("/album/32"));

        // Use counts, not age: a bucket read again moves to the back of the line.
        registry.bucketFor("/album/1");
        registry.bucketFor("/album/33");
        QVERIFY(registry.holds("/album/1"));
        QVERIFY(!registry.holds("/album/2"));
    }
};

QTEST_GUILESS_MAIN(HistoryServiceTest)
#include "tst_history_service.moc"

/*
 * Checks how addresses become pages: the route table and its redirects, which pages sit in the
 * shell, when a page widget is kept or replaced, and how a deferred page loads, fails and retries.
 * Routing tests compare the router's location and route name after go(); page tests put a
 * RouterView on the router and inspect the current page. The last two tests build DeferredRoute
 * directly and move a fake clock. Loaded parts are remembered by name beyond one page, so these
 * two use different part names.
 */
#include "app/back/PageKeys.h"
#include "app/routing/AppRouter.h"
#include "app/routing/DeferredRoute.h"
#include "base/AppException.h"
#include "core/l10n/ActiveLanguage.h"
#include "FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/router/Location.h"
#include "platform/router/RouterView.h"

#include <QLabel>
#include <QAbstractButton>
#include <QTest>

using namespace zel;

namespace {

// The child of that name that the page currently shows (retired states linger until
// their deferred deletion).
template<typename T = QWidget>
T *shown(const QWidget &page, const char *name)
{
    // isVisibleTo() asks whether the child would show if the page did, so this also works for a
    // page that was never shown itself. Null means that no match is visible, which lets callers
    // assert absence.
    for (T *child : page.findChildren<T *>(QString::fromLatin1(name))) {
        if (child->isVisibleTo(&page))
            return child;
    }
    return nullptr;
}

}

class AppRouterTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the address passed to go(), the address the router ends on and the route's
    // name. The rows assume a router without services, which acts as a guest with profile p1.
    void locationsResolveThroughTheTable_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("finalLocation");
        QTest::addColumn<QString>("name");  // empty: the error page

        QTest::newRow("home") << "/" << "/" << "home";
        QTest::newRow("explore") << "/explore" << "/explore" << "explore";
        QTest::newRow("explore type episode") << "/explore?type=episode&q=x" << "/explore?tab=series&q=x" << "explore";
        // Only tab and q come through: f_genre is dropped, and the space written as %20 returns as
        // a plus sign.
        QTest::newRow("explore type drops other parameters")
            << "/explore?type=movie&q=a%20b&f_genre=drama" << "/explore?tab=movies&q=a+b" << "explore";
        // An empty or unknown type is not rewritten; the address stays as it came.
        QTest::newRow("explore empty type") << "/explore?type=&q=x" << "/explore?type=&q=x" << "explore";
        QTest::newRow("explore unknown type") << "/explore?type=book" << "/explore?type=book" << "explore";
        // Just the first name of a comma list is used, so drama,comedy gives f_genre=drama.
        QTest::newRow("explore kind with genres")
            << "/explore/movie?genre=drama,comedy" << "/explore?tab=movies&f_genre=drama" << "explore";
        // The first entry counts even when empty: it gives no f_genre, and drama is not taken in
        // its place.
        QTest::newRow("explore kind, empty first genre") << "/explore/movie?genre=,drama" << "/explore?tab=movies"
                                                         << "explore";
        QTest::newRow("explore song kind") << "/explore/song?q=x&genre=pop" << "/explore?tab=tracks&q=x&f_genre=pop"
                                           << "explore";
        // An unknown kind loses its query as well, unlike the unknown type above.
        QTest::newRow("explore unknown kind") << "/explore/book?q=x" << "/explore" << "explore";
        // No tab was given, so tracks is filled in. The spaces around hi are trimmed; relevance,
        // the year 19 and the rating 11 are left out, while 7.5 and page 2 stay, with page moved
        // to the end.
        QTest::newRow("explore results canonical")
            << "/explore/results?q=%20hi%20&sort=relevance&page=2&f_year=19&f_rating_min=7.5&f_rating_max=11"
            << "/explore?tab=tracks&q=hi&f_rating_min=7.5&page=2" << "explore";
        // Here newest and the range 1990-1999 pass, while page 0 and the recency soon are dropped.
        QTest::newRow("explore results keeps a range and a sort")
            << "/explore/results?tab=albums&sort=newest&f_year=1990-1999&page=0&f_recency=soon"
            << "/explore?tab=albums&sort=newest&f_year=1990-1999" << "explore";
        QTest::newRow("explore rail without key") << "/explore/rail" << "/explore" << "explore";
        QTest::newRow("explore rail") << "/explore/rail/new" << "/explore/rail/new" << "exploreRail";
        QTest::newRow("library") << "/library" << "/library" << "library";
        QTest::newRow("library section") << "/library/likes" << "/library/likes" << "librarySection";
        QTest::newRow("library unknown section") << "/library/foo" << "/library" << "library";
        QTest::newRow("library playlist, never a section") << "/library/playlist/42" << "/library/playlist/42"
                                                           << "libraryPlaylist";
        QTest::newRow("track") << "/track/1" << "/track/1" << "trackDetail";
        QTest::newRow("album") << "/album/1" << "/album/1" << "albumDetail";
        QTest::newRow("movie") << "/movie/1" << "/movie/1" << "movieDetail";
        QTest::newRow("series") << "/series/1" << "/series/1" << "seriesDetail";
        QTest::newRow("artist") << "/artist/1" << "/artist/1" << "artistDetail";
        QTest::newRow("podcast") << "/podcast/1" << "/podcast/1" << "podcastDetail";
        QTest::newRow("premium") << "/premium" << "/premium" << "premium";
        QTest::newRow("auth") << "/auth" << "/auth" << "auth";
        // Without a session the edit page gives way to /auth; redirectsFollowTheirServices()
        // covers the signed-in case.
        QTest::newRow("account edit for a guest") << "/auth/edit" << "/auth" << "auth";
        QTest::newRow("profile without id") << "/profile" << "/profile/p1" << "profile";
        QTest::newRow("profile") << "/profile/p2" << "/profile/p2" << "profile";
        QTest::newRow("profiles") << "/profiles" << "/profiles" << "profilesManage";
        QTest::newRow("profile create") << "/profiles/new" << "/profiles/new" << "profileCreate";
        QTest::newRow("profile edit") << "/profiles/p2/edit" << "/profiles/p2/edit" << "profileEdit";
        QTest::newRow("settings") << "/settings?from=%2Fmovie%2F1" << "/settings?from=%2Fmovie%2F1" << "settings";
        QTest::newRow("downloads") << "/downloads" << "/downloads" << "downloads";
        QTest::newRow("devices") << "/devices" << "/devices" << "devices";
        QTest::newRow("releases") << "/releases" << "/releases" << "releases";
        QTest::newRow("login") << "/login" << "/login" << "login";
        QTest::newRow("register") << "/register" << "/register" << "register";
        QTest::newRow("forgot password") << "/forgot-password" << "/forgot-password" << "forgotPassword";
        QTest::newRow("reset password") << "/reset-password?token=t" << "/reset-password?token=t" << "resetPassword";
        QTest::newRow("onboarding") << "/onboarding" << "/onboarding" << "onboarding";
        // song is a kind under /explore but has no route of its own. The address is kept and the
        // empty name marks the error page.
        QTest::newRow("unknown") << "/song/1" << "/song/1" << "";
    }

    void locationsResolveThroughTheTable()
    {
        QFETCH(QString, location);
        QFETCH(QString, finalLocation);
        QFETCH(QString, name);
        auto router = createAppRouter();
        router->go(location);
        QCOMPARE(router->location(), finalLocation);
        QCOMPARE(router->state().name, name);
    }

    void redirectsFollowTheirServices()
    {
        bool onboarded = false;
        bool signedIn = true;
        QString profile = QStringLiteral("p3");
        // The callbacks read the locals by reference, so changing a local changes the next
        // navigation without telling the router.
        auto router = createAppRouter({.onboardingCompleted = [&] { return onboarded; },
                                       .hasSession = [&] { return signedIn; },
                                       .activeProfileId = [&] { return profile; }});
        // Nothing has been opened yet: the starting address itself is redirected while onboarding
        // is incomplete.
        QCOMPARE(router->location(), QStringLiteral("/onboarding"));
        // Onboarding is still incomplete, yet a direct address opens.
        router->go("/library");
        QCOMPARE(router->location(), QStringLiteral("/library"));
        router->go("/auth/edit");
        QCOMPARE(router->state().name, QStringLiteral("accountEdit"));
        router->go("/profile");
        QCOMPARE(router->location(), QStringLiteral("/profile/p3"));
        onboarded = true;
        router->go("/");
        QCOMPARE(router->location(), QStringLiteral("/"));
    }

    void shellHoldsEveryPageButOnboarding()
    {
        auto router = createAppRouter();
        QVERIFY(router->matches().shell());
        router->go("/library/playlist/42");
        QVERIFY(router->matches().shell());
        // fullPath() gives the route's pattern, so the id 42 appears as :id.
        QCOMPARE(router->matches().fullPath(), QStringLiteral("/library/playlist/:id"));
        router->go("/onboarding");
        QVERIFY(!router->matches().shell());
    }

    void pageKeysIgnoreOnlyTheOverlayParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");
        QTest::newRow("bare") << "/album/7" << "/album/7";
        QTest::newRow("overlay only") << "/album/7?player=a1&kind=song&t=30" << "/album/7";
        QTest::newRow("other parameter") << "/album/7?x=1" << "/album/7?x=1";
        // Overlay parameters are removed wherever they stand; a=b between them is kept.
        QTest::newRow("mixed") << "/album/7?t=3&a=b&player=x" << "/album/7?a=b";
        QTest::newRow("fragment kept") << "/album/7?t=3&a=b#f" << "/album/7?a=b#f";
        QTest::newRow("empty fragment dropped") << "/album/7?player=x#" << "/album/7";
    }

    void pageKeysIgnoreOnlyTheOverlayParameters()
    {
        QFETCH(QString, location);
        QFETCH(QString, key);
        RouteState state;
        state.uri = parseLocation(location);
        QCOMPARE(uriPageKey(state), key);
        // Both ways to drop the overlay parameters must give the same text.
        QCOMPARE(locationText(withoutOverlayParameters(state.uri)), key);
    }

    void detailPageSurvivesThePlayerButNotOtherQueries()
    {
        auto router = createAppRouter();
        RouterView view(*router);
        router->go("/album/7");
        // QPointer turns null when the page is deleted, so a new page at the same memory address
        // cannot pass for the old one.
        QPointer<QWidget> page = view.currentPage();
        router->go("/album/7?player=a1&kind=song&t=30");
        QCOMPARE(view.currentPage(), page.data());
        router->go("/album/7");
        QCOMPARE(view.currentPage(), page.data());
        // sort is no overlay parameter, so the page key changes and a new page is built.
        router->go("/album/7?sort=new");
        QVERIFY(view.currentPage() != page.data());
        page = view.currentPage();
        router->go("/album/8");
        QVERIFY(view.currentPage() != page.data());
    }

    void unknownLocationShowsNotFoundWithItsPath()
    {
        auto router = createAppRouter();
        RouterView view(*router);
        view.resize(800, 600);
        view.show();
        // The query is there to be left out: the label below must show the path alone, without the
        // token.
        router->go("/nowhere/at/all?token=secret");
        const auto *title = view.currentPage()->findChild<GlassLabel *>("stub-title");
        const auto *path = view.currentPage()->findChild<GlassLabel *>("stub-path");
        QVERIFY(title && path);
        QCOMPARE(title->text(), QString(appLocalizations().stubNotFoundTitle));
        QCOMPARE(path->text(), QStringLiteral("/nowhere/at/all"));

        QTest::mouseClick(view.currentPage()->findChild<QAbstractButton *>("stub-back"), Qt::LeftButton);
        QCOMPARE(router->location(), QStringLiteral("/"));
    }

    void deferredPageShowsItsScreenAtOnce()
    {
        auto router = createAppRouter();
        RouterView view(*router);
        // No events are processed between go() and the checks, so the screen must be there when
        // go() returns.
        router->go("/library/playlist/p1");
        // Deferred pages are there at once: this build loads no parts separately.
        QVERIFY(view.currentPage()->findChild<QWidget *>("playlist-detail"));
        QVERIFY(!view.currentPage()->findChild<GlassLabel *>("stub-title"));
        QVERIFY(!shown(*view.currentPage(), "deferred-loading"));
    }

    void deferredPageRetriesThenOffersReload()
    {
        // Loads wait on this clock, so the loading state holds until advance() is called.
        test::FakeClock clock;
        int attempts = 0;
        int failUntil = 2;
        auto loader = [&]() -> QCoro::Task<void> {
            co_await delay(std::chrono::milliseconds(10));
            // Attempts 1 and 2 throw; attempt 3 succeeds, as 3 <= 2 is false.
            if (++attempts <= failUntil)
                throw AppException(QStringLiteral("part missing"));
        };
        auto builder = [](const RouteState &) { return new QLabel(QStringLiteral("the screen")); };
        const AppLocalizations &l10n = appLocalizations();

        DeferredRoute page(QStringLiteral("retry-part"), loader, builder, {});
        page.resize(800, 600);
        page.show();
        QVERIFY(shown(page, "deferred-loading"));
        clock.advance(std::chrono::milliseconds(10));
        QCOMPARE(page.failures(), 1);
        // The old loading widget may still be a child here, which is why shown() is used and not
        // findChild().
        QVERIFY(!shown(page, "deferred-loading"));
        auto *message = shown<GlassLabel>(page, "deferred-message");
        QVERIFY(message);
        QCOMPARE(message->text(), QString(l10n.deferredLoadFailed));
        // The first failure offers a retry only; the reload button waits for the second.
        QVERIFY(!shown(page, "deferred-reload"));
        QTest::mouseClick(shown<QAbstractButton>(page, "deferred-retry"), Qt::LeftButton);
        QVERIFY(shown(page, "deferred-loading"));

        clock.advance(std::chrono::milliseconds(10));
        // The count carries over the retry on the same page, and at 2 the retry button gives way
        // to reload.
        QCOMPARE(page.failures(), 2);
        QVERIFY(!shown(page, "deferred-retry"));
        QCOMPARE(shown<GlassLabel>(page, "deferred-message")->text(), QString(l10n.deferredReloadMessage));
        auto *reload = shown<QAbstractButton>(page, "deferred-reload");
        QVERIFY(reload);
        QCOMPARE(reload->text(), QString(l10n.deferredReloadButton));
        QTest::mouseClick(reload, Qt::LeftButton);
        clock.advance(std::chrono::milliseconds(10));
        QVERIFY(page.screen());
        QCOMPARE(qobject_cast<QLabel *>(page.screen())->text(), QStringLiteral("the screen"));
        QVERIFY(DeferredRoute::isLoaded(QStringLiteral("retry-part")));

        // Opened again, a loaded part builds at once, without a loading state.
        DeferredRoute again(QStringLiteral("retry-part"), loader, builder, {});
        // No advance() comes before this: the screen is there as soon as the page is constructed.
        QVERIFY(again.screen());
        QVERIFY(!again.findChild<QWidget *>("deferred-loading"));
        // Still 3, so the second page did not run the loader.
        QCOMPARE(attempts, 3);
    }

    void deferredPageForgetsAFailureWhenBuiltAnew()
    {
        test::FakeClock clock;
        auto failing = []() -> QCoro::Task<void> {
            co_await delay(std::chrono::milliseconds(1));
            throw AppException(QStringLiteral("offline"));
        };
        auto builder = [](const RouteState &) { return new QWidget; };
        {
            DeferredRoute first(QStringLiteral("count-part"), failing, builder, {});
            clock.advance(std::chrono::milliseconds(1));
            QCOMPARE(first.failures(), 1);
        }
        DeferredRoute second(QStringLiteral("count-part"), failing, builder, {});
        clock.advance(std::chrono::milliseconds(1));
        // 1 and not 2: failures belong to the page, though both pages use the same part name.
        QCOMPARE(second.failures(), 1);
        // A carried-over count of 2 would offer reload here instead. The page is never shown,
        // which shown() allows for.
        QVERIFY(shown(second, "deferred-retry"));
    }
};

QTEST_MAIN(AppRouterTest)
#include "tst_app_router.moc"

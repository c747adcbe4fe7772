/*
 * Checks how a router turns a location into a matched route and how its view shows the result.
 * Each test builds a Router from a small route table made of probe pages, which print the location
 * they were last given, so a label's text reveals which state reached the page. Resolution is
 * tested on the router alone through go() and its location, state and matches. The later tests put
 * a RouterView on top and follow which page and shell widgets are kept, replaced or destroyed. A
 * router must exist before the view built on it and outlive that view.
 */
#include "platform/router/Location.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;

namespace {

// A page that shows the location it was last told about.
class ProbePage : public QLabel, public RouteAware {
public:
    // The constructor goes through the same setter as later updates, so a fresh page and a reused
    // one show their location in the same way.
    explicit ProbePage(const RouteState &state) { setRouteState(state); }
    void setRouteState(const RouteState &state) override { setText(state.location()); }
};

// A shell that only stacks its pages in a layout, enough to tell by parentage whether a page sits
// inside it.
class ProbeShell : public ShellFrame {
public:
    // A layout constructed with a widget installs itself there and is owned by it, so layout() in
    // setPage() is not null.
    ProbeShell() { new QVBoxLayout(this); }
    // addWidget() makes the page a child of the shell, which is what the isAncestorOf() check in
    // the view test relies on.
    void setPage(QWidget *page) override { layout()->addWidget(page); }
};

// Builds pages in two steps: the key is known at once, while the widget is made only when the
// inner function is called.
PageBuilder probe()
{
    // The inner function copies the state because it may run after the builder has returned, when
    // a reference to its argument would dangle.
    return [](const RouteState &state) {
        return Page{state.pageKey(), [state] { return new ProbePage(state); }};
    };
}

// A redirect that ignores the state it is given and names the same target each time, so anything
// in the asked location, such as its query, is lost.
RouteRedirect redirectTo(const QString &location)
{
    return [location](const RouteState &) { return std::optional<QString>(location); };
}

// The table the resolving tests share. Sibling order matters to a reader: "fixed" stands before
// ":slot", which would match the same single segment.
RouterConfig sampleConfig()
{
    RouterConfig config;
    config.routes = {
        {.shell = [] { return new ProbeShell; },
         .children = {
             {.path = "/", .name = "home", .page = probe()},
             {.path = "/shelf", .name = "shelf", .page = probe(),
              .children = {
                  {.path = "fixed", .name = "fixed", .page = probe()},
                  {.path = ":slot", .name = "slot", .page = probe()},
                  {.path = ":slot/item/:item", .name = "item", .page = probe()},
              }},
             {.path = "/old", .redirect = redirectTo("/shelf")},
             {.path = "/guarded", .name = "guarded",
              .redirect = [](const RouteState &s) -> std::optional<QString> {
                  // Only the presence of the parameter counts, not its value. Returning nullopt
                  // means no redirect, so matching goes on to the route's own page or to its
                  // child.
                  if (s.queryParameter("pass"))
                      return std::nullopt;
                  return QStringLiteral("/");
              },
              .page = probe(),
              .children = {{.path = "inner", .name = "inner", .redirect = redirectTo("/shelf/inner"),
                            .page = probe()}}},
             {.path = "/self", .name = "self", .redirect = redirectTo("/self"), .page = probe()},
         }},
        {.path = "/outside", .name = "outside", .page = probe()},
    };
    // A chain of n redirects: /hop/n leads to /hop/n-1 ... to /hop/0, which stays.
    config.routes.append({.path = "/hop/:n", .name = "hop",
                          .redirect = [](const RouteState &s) -> std::optional<QString> {
                              // toInt() gives 0 for text that is not a number, so such a hop also
                              // ends the chain.
                              const int n = s.pathParameter("n").toInt();
                              if (n == 0)
                                  return std::nullopt;
                              // Each hop lowers the number by one, so /hop/3 passes through 2 and
                              // 1 and settles on /hop/0 after three redirects.
                              return QStringLiteral("/hop/%1").arg(n - 1);
                          },
                          .page = probe()});
    // The error page carries the state's error text, which lets the view test read from the label
    // why a location failed.
    config.errorPage = [](const RouteState &state) {
        return Page{state.pageKey(), [state] { return new QLabel(QStringLiteral("error: ") + state.error); }};
    };
    return config;
}

}

// The table-driven test covers resolution, and the others cover errors, decoding, signals and the
// widgets of the view.
class RouterTest : public QObject {
    Q_OBJECT
private slots:
    void resolvesLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("finalLocation");
        QTest::addColumn<QString>("name");      // empty: the error page
        QTest::addColumn<QString>("template_");

        QTest::newRow("root") << "/" << "/" << "home" << "/";
        // The slash at the end is ignored for matching but kept in the location, so the two
        // expected columns differ.
        QTest::newRow("trailing slash") << "/shelf/" << "/shelf/" << "shelf" << "/shelf";
        QTest::newRow("literal child before parameter") << "/shelf/fixed" << "/shelf/fixed" << "fixed" << "/shelf/fixed";
        QTest::newRow("parameter child") << "/shelf/a" << "/shelf/a" << "slot" << "/shelf/:slot";
        QTest::newRow("multi-segment child") << "/shelf/a/item/7" << "/shelf/a/item/7" << "item"
                                             << "/shelf/:slot/item/:item";
        QTest::newRow("route outside the shell") << "/outside" << "/outside" << "outside" << "/outside";
        // The query x=1 does not survive, because the redirect names a bare /shelf.
        QTest::newRow("redirect-only route") << "/old?x=1" << "/shelf" << "shelf" << "/shelf";
        // Without "pass" the parent sends the visitor to "/". Had the child's redirect run first,
        // the result would have been /shelf/inner.
        QTest::newRow("parent redirect decides first") << "/guarded/inner" << "/" << "home" << "/";
        // With "pass" the parent returns nullopt and the child's redirect applies. Its target
        // /shelf/inner has no literal route, so ":slot" takes "inner" as its value.
        QTest::newRow("child redirect after parent lets pass") << "/guarded/inner?pass=1" << "/shelf/inner"
                                                               << "slot" << "/shelf/:slot";
        // A target equal to the current location ends the resolution on that page instead of
        // counting up to the redirect limit.
        QTest::newRow("redirect to itself is none") << "/self" << "/self" << "self" << "/self";
        QTest::newRow("five redirects are allowed") << "/hop/5" << "/hop/0" << "hop" << "/hop/:n";
        // After a failure the location stays the one asked for, not the last hop reached.
        QTest::newRow("six redirects exceed the limit") << "/hop/6" << "/hop/6" << "" << "";
        QTest::newRow("unmatched") << "/nowhere/else" << "/nowhere/else" << "" << "";
        // The /outside route matches the first segment, but "more" is left over and the route has
        // no child to take it.
        QTest::newRow("partial match is no match") << "/outside/more" << "/outside/more" << "" << "";
    }

    void resolvesLocations()
    {
        QFETCH(QString, location);
        QFETCH(QString, finalLocation);
        QFETCH(QString, name);
        QFETCH(QString, template_);
        Router router(sampleConfig());
        router.go(location);
        QCOMPARE(router.location(), finalLocation);
        // An empty expected name doubles as the mark of an error row, so the table needs no column
        // of its own for that.
        QCOMPARE(router.matches().isError(), name.isEmpty());
        QCOMPARE(router.state().name, name);
        QCOMPARE(router.matches().fullPath(), template_);
    }

    void tooManyRedirectsIsAnErrorOfItsOwn()
    {
        Router router(sampleConfig());
        router.go("/hop/6");
        QCOMPARE(router.state().error, QStringLiteral("too many redirects"));
        // Going on with the same router also shows that the earlier error does not stick to the
        // next navigation.
        router.go("/nowhere");
        QCOMPARE(router.state().error, QStringLiteral("no routes for location"));
    }

    void pathAndQueryParametersAreDecoded()
    {
        Router router(sampleConfig());
        // Each part tests one rule: %2F stays inside its segment instead of splitting it, "+" in a
        // query is a space while %2B is a plus, and the last of two equal keys wins.
        router.go("/shelf/a%20b%2Fc/item/%D8%B3?q=x+y&q=last&s=%2B1&empty=&flag#frag");
        const RouteState state = router.state();
        QCOMPARE(state.pathParameter("slot"), QStringLiteral("a b/c"));
        QCOMPARE(state.pathParameter("item"), QStringLiteral("س"));
        QCOMPARE(state.queryParameter("q"), QStringLiteral("last"));
        QCOMPARE(state.queryParameter("s"), QStringLiteral("+1"));
        // A key with no value, with or without "=", is present and empty. Only a key that does not
        // occur gives nullopt.
        QCOMPARE(state.queryParameter("empty"), QString());
        QCOMPARE(state.queryParameter("flag"), QString());
        QCOMPARE(state.queryParameter("missing"), std::nullopt);
        QCOMPARE(state.uri.fragment(), QStringLiteral("frag"));
    }

    void queryEncodingKeepsOnlyUnreservedCharacters()
    {
        QCOMPARE(encodeQuery({{"q", "a b/c&d=e"}, {"k", "-._~"}}), QStringLiteral("q=a+b%2Fc%26d%3De&k=-._~"));
        // The encoded text is read back through the parser, so writer and reader must agree on "+"
        // and on the escaped "&" and "=".
        const QUrl back = parseLocation(QStringLiteral("/x?") + encodeQuery({{"q", "a b/c&d=e"}}));
        QCOMPARE(queryParameter(back, "q"), QStringLiteral("a b/c&d=e"));
        // Emptying the query must also remove its "?", while the fragment stays.
        QCOMPARE(locationText(withQuery(parseLocation("/x?a=1#f"), {})), QStringLiteral("/x#f"));
    }

    void everyNavigationIsAnnounced()
    {
        Router router(sampleConfig());
        // The spy is attached after construction, so it counts just the three go() calls,
        // including the repeated location and the one that fails.
        QSignalSpy spy(&router, &Router::changed);
        router.go("/shelf");
        router.go("/shelf");
        router.go("/nowhere");
        QCOMPARE(spy.count(), 3);
    }

    void viewKeepsPagesPerKeyAndShellsPerShell()
    {
        Router router(sampleConfig());
        RouterView view(router);
        // QPointer turns null when its widget is destroyed, so the test can tell a deleted widget
        // from one merely taken out of view. No go() was needed for the first page.
        QPointer<QWidget> shell = view.currentShell();
        QPointer<QWidget> home = view.currentPage();
        QVERIFY(shell);
        QVERIFY(shell->isAncestorOf(home));

        // Same path, other query: the same page, told about the new location.
        router.go("/?tab=2");
        // The query is not part of the page's identity here, so the widget and whatever state it
        // holds survive a change of query.
        QCOMPARE(view.currentPage(), home.data());
        QCOMPARE(qobject_cast<QLabel *>(home.data())->text(), QStringLiteral("/?tab=2"));

        // Another page within the shell: a new page in the same shell.
        router.go("/shelf/a");
        QVERIFY(view.currentPage() != home.data());
        QCOMPARE(view.currentShell(), shell.data());
        // The wait runs the event loop, so the old page may be deleted after go() has returned.
        QTRY_VERIFY(!home);

        // Out of the shell and back in: the shell goes and a new one comes.
        router.go("/outside");
        QVERIFY(!view.currentShell());
        QVERIFY(view.isAncestorOf(view.currentPage()));
        QTRY_VERIFY(!shell);
        router.go("/");
        QVERIFY(view.currentShell());

        router.go("/nowhere");
        QVERIFY(!view.currentShell());
        QCOMPARE(qobject_cast<QLabel *>(view.currentPage())->text(), QStringLiteral("error: no routes for location"));
    }

    void aPageThatNavigatesWhileBuiltLeavesTheNewerPageShown()
    {
        RouterConfig config;
        // The route needs the router, which can only be built from the finished config. The
        // lambdas therefore hold a reference to this pointer and read it when the page is built,
        // after it has been set.
        Router *routerRef = nullptr;
        config.routes = {
            {.path = "/", .name = "home", .page = probe()},
            {.path = "/moved", .name = "moved",
             .page = [&routerRef](const RouteState &state) {
                 return Page{state.pageKey(), [&routerRef, state] {
                                 // This navigation runs inside the building of the /moved page.
                                 // The page returned afterwards is already out of date and must
                                 // not replace the one for "/".
                                 routerRef->go("/");
                                 return new ProbePage(state);
                             }};
             }},
        };
        Router router(config);
        routerRef = &router;
        RouterView view(router);
        router.go("/moved");
        QCOMPARE(router.location(), QStringLiteral("/"));
        QCOMPARE(qobject_cast<QLabel *>(view.currentPage())->text(), QStringLiteral("/"));
    }

    void routerIsFoundFromInsideAndBesideTheView()
    {
        Router router(sampleConfig());
        QWidget window;
        // The window owns the view and is declared after the router, so both widgets are destroyed
        // while the router still exists.
        auto *view = new RouterView(router, &window);
        auto *beside = new QWidget(&window);
        QCOMPARE(RouterView::routerOf(view->currentPage()), &router);
        // This widget is a sibling of the view, not a descendant, so walking up the parents to a
        // RouterView would not be enough.
        QCOMPARE(RouterView::routerOf(beside), &router);
        QWidget lonely;
        QCOMPARE(RouterView::routerOf(&lonely), nullptr);
    }
};

QTEST_MAIN(RouterTest)
#include "tst_router.moc"

/*
 * Tests the screen tracker against the app's own route table, from navigation on the router to the
 * events in the recording sink. Attaching reports the screen already showing, and later
 * navigations report a screen by its route template, not by its concrete path. The tests also
 * check currentRouteTemplate(), process-wide state that the tracker updates even when there is no
 * analytics service.
 */
#include "app/routing/AppRouter.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/analytics/AnalyticsService.h"
#include "FakeClock.h"
#include "RecordingAnalytics.h"

#include <QTest>

using namespace zel;

namespace {

// The real route table, an analytics service over a recording backend, a tracker.
struct TrackerFixture {
    // Member order matters: the service is built from the gateway, and the tracker, declared last,
    // is destroyed first while the router and service still exist. Its lambda captures this, so a
    // fixture must not be copied or moved.
    test::FakeClock clock;
    test::RecordingAnalyticsGateway gateway;
    std::unique_ptr<AnalyticsService> service = AnalyticsService::init(true, gateway);
    std::unique_ptr<Router> router = createAppRouter();
    AnalyticsScreenTracker tracker{[this] { return service.get(); }};

    // Flattens each event to its name and first two parameter values. QList::value gives a default
    // pair for an index out of range, so an event with one parameter ends in a blank.
    QStringList events() const
    {
        QStringList out;
        for (const auto &call : gateway.sink->calls) {
            if (call.what == QLatin1String("event"))
                out << call.name + QLatin1Char(' ') + call.parameters.value(0).second.toString() + QLatin1Char(' ')
                        + call.parameters.value(1).second.toString();
        }
        return out;
    }
};

}

class AnalyticsScreenTrackerTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init() before each test. Without the reset, a template left by one test could
    // satisfy the next.
    void init() { currentRouteTemplate().setValue(std::nullopt); }

    void logsEachNewScreenWithItsTemplate()
    {
        TrackerFixture f;
        f.tracker.attach(*f.router);
        f.router->go(QStringLiteral("/movie/m1"));
        f.router->go(QStringLiteral("/movie/m2"));
        // The home entry comes from attach(). The two movies share a template but are separate
        // screens, so both are logged.
        QCOMPARE(f.events(), QStringList({"screen_view / home", "screen_view /movie/:id movie",
                                          "screen_view /movie/:id movie"}));
        QCOMPARE(currentRouteTemplate().value(), std::optional<QString>("/movie/:id"));
    }

    void aChangeOfTheQueryAloneIsTheSameScreen()
    {
        TrackerFixture f;
        // Navigating before attach() makes /explore the first screen reported, with no home entry.
        f.router->go(QStringLiteral("/explore"));
        f.tracker.attach(*f.router);
        f.router->go(QStringLiteral("/explore?tab=series"));
        QCOMPARE(f.events(), QStringList({"screen_view /explore explore"}));
        QCOMPARE(currentRouteTemplate().value(), std::optional<QString>("/explore"));
    }

    void anUnmatchedLocationIsANavigationError()
    {
        TrackerFixture f;
        f.tracker.attach(*f.router);
        f.router->go(QStringLiteral("/no/such/page"));
        // Only the last event is compared because attach() has already logged the home screen. The
        // trailing space is the empty second value.
        QCOMPARE(f.events().constLast(), QStringLiteral("navigation_error /:unmatched "));
        QCOMPARE(currentRouteTemplate().value(), std::optional<QString>("/:unmatched"));
    }

    void theTemplateIsKeptWithoutAnalytics()
    {
        test::FakeClock clock;
        const auto router = createAppRouter();
        AnalyticsScreenTracker tracker([] { return nullptr; });
        tracker.attach(*router);
        router->go(QStringLiteral("/album/a1"));
        QCOMPARE(currentRouteTemplate().value(), std::optional<QString>("/album/:id"));
    }

    void reattachingLogsTheCurrentScreenAgain()
    {
        TrackerFixture f;
        f.tracker.attach(*f.router);
        f.tracker.attach(*f.router);
        // Each attach() logs the current screen, giving two events; after detach() the navigation
        // must leave that count unchanged.
        QCOMPARE(f.events().size(), 2);
        f.tracker.detach();
        f.router->go(QStringLiteral("/movie/m1"));
        QCOMPARE(f.events().size(), 2);
    }
};

QTEST_MAIN(AnalyticsScreenTrackerTest)
#include "tst_analytics_screen_tracker.moc"

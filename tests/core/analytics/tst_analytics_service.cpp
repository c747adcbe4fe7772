/*
 * Tests the analytics service from opt-in state to the calls a backend receives. A recording
 * gateway can hold back its start, throw while logging or be started from outside, and a fake
 * clock drives the periodic check and counts the timers left running. The later tests pin down the
 * names, order and values of event parameters, which are compared as whole ordered lists.
 */
#include "FakeClock.h"
#include "RecordingAnalytics.h"
#include "core/analytics/AnalyticsService.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using test::RecordingAnalyticsGateway;

// Needed for the optional columns of checkoutParameters_data(), which QTest keeps in QVariants.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

class AnalyticsServiceTest : public QObject {
    Q_OBJECT
private slots:
    void eventsBeforeALateSwitchOnArriveInOrder()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        // Must come before init(), so that the backend is still starting when the first events are
        // logged.
        gateway.holdStart();
        const auto service = AnalyticsService::init(true, gateway);
        service->logLogin(QStringLiteral("password"));
        service->setUserId(QStringLiteral("hashed"));
        service->logAppReady(true, 900);
        // Nothing may reach the backend before collection is on; the three calls above wait in the
        // service.
        QVERIFY(gateway.sink->calls.isEmpty());

        gateway.release();
        // The start completes asynchronously, hence the retrying compare. Collection is switched
        // on first, then the waiting calls follow in the order they were made, with the user id
        // between the two events.
        QTRY_COMPARE(gateway.sink->summary(),
                     QStringList({"collection:on", "event:login", "user_id:hashed", "event:app_ready"}));
        // Once collecting, events go straight to the backend.
        service->logSignUp(QStringLiteral("google"));
        QCOMPARE(gateway.sink->summary().constLast(), QStringLiteral("event:sign_up"));
    }

    void optingOutBeforeTheSwitchOnDropsTheEventsAndSwitchesOff()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        gateway.holdStart();
        const auto service = AnalyticsService::init(true, gateway);
        service->logLogin(QStringLiteral("password"));
        service->setOptIn(false);
        // Logged after opting out, so it is discarded just like the login that was already
        // waiting.
        service->logSignUp(QStringLiteral("password"));
        gateway.release();

        // The start was already under way and cannot be taken back, so once it finishes the
        // service switches collection off explicitly.
        QTRY_COMPARE(gateway.sink->summary(), QStringList({"collection:off"}));
        // Collection is known to be off: no re-check keeps running.
        QCOMPARE(clock.activeTimers(), 0);
    }

    void offAndOnAgainStaysOn()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        service->setOptIn(false);
        service->setOptIn(true);
        // A repeated opt-in must not switch collection on again; the summary below has a single
        // entry for it after the off.
        service->setOptIn(true);
        service->logSearch(QStringLiteral("movies"), 3);

        QCOMPARE(gateway.sink->summary(),
                 QStringList({"collection:on", "collection:off", "collection:on", "event:search"}));
        QCOMPARE(clock.activeTimers(), 0);
    }

    void anOptedOutServiceSwitchesOffABackendStartedLater()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        // Opted out from the beginning, so the service does not start the backend itself, as the
        // zero initialisations at the end confirm.
        const auto service = AnalyticsService::init(false, gateway);
        service->logLogin(QStringLiteral("password"));
        clock.advance(5s);
        clock.advance(5s);
        QVERIFY(gateway.sink->calls.isEmpty());
        // The check repeats: after two rounds of five seconds with no backend, one timer is still
        // waiting.
        QCOMPARE(clock.activeTimers(), 1);

        // Someone else starts the backend; the next check switches collection off.
        gateway.started = true;
        clock.advance(5s);
        QCOMPARE(gateway.sink->summary(), QStringList({"collection:off"}));
        // Once collection has been switched off there is nothing left to watch, so the timer
        // stops.
        QCOMPARE(clock.activeTimers(), 0);
        QCOMPARE(gateway.initialisations, 0);
    }

    void aThrowingBackendNeverReachesTheCaller()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        gateway.sink->throwOnLog = true;
        service->logViewItem(QStringLiteral("m1"), QStringLiteral("movie"));
        // Bootstrap events are covered as well as ordinary ones: an exception escaping from either
        // call would fail the test.
        service->logBootstrapEvent(QStringLiteral("bootstrap_ok"), {});
        gateway.sink->throwOnLog = false;
        service->logViewItem(QStringLiteral("m2"), QStringLiteral("movie"));
        // The single view_item is the one for m2. The events that threw are lost, not retried, and
        // the service keeps working afterwards.
        QCOMPARE(gateway.sink->summary(), QStringList({"collection:on", "event:view_item"}));
    }

    void theDesktopBackendIsUnsupportedSoNothingRuns()
    {
        test::FakeClock clock;
        // Uses the app's own gateway in place of the recording one. The service object still
        // exists and accepts calls, so callers need no null check for an unsupported platform.
        const auto service = AnalyticsService::init(false, appAnalyticsGateway());
        QVERIFY(!service->supported());
        service->setOptIn(true);
        service->logLogin(QStringLiteral("password"));
        service->setOptIn(false);
        // Unlike the opted-out service over a supported backend, this one sets no periodic check.
        QCOMPARE(clock.activeTimers(), 0);
    }

    void eventsCarryTheirParametersAndItems()
    {
        test::FakeClock clock;
        RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        const auto &sink = *gateway.sink;

        service->logDownload(DownloadAnalyticsAction::remove, QStringLiteral("song"));
        // The remove action is named download_delete in the event. The whole list is compared, so
        // an action without an error code must not carry a code entry.
        QCOMPARE(sink.lastEvent("download_delete")->parameters, AnalyticsParameters({{"content_type", "song"}}));
        service->logDownload(DownloadAnalyticsAction::fail, QStringLiteral("movie"), QStringLiteral("http_404"));
        QCOMPARE(sink.lastEvent("download_fail")->parameter("code"), QVariant("http_404"));

        service->logPlaybackStarted(false, QStringLiteral("m1"), QStringLiteral("movie"), -40);
        const auto *started = sink.lastEvent("playback_started");
        // The latency of -40 is clamped to 0, and the cold flag is sent as the number 0, not as a
        // boolean.
        QCOMPARE(started->parameters, AnalyticsParameters({{"content_type", "movie"}, {"latency_ms", 0}, {"cold", 0}}));
        QCOMPARE(started->items, QList<AnalyticsItem>({{QStringLiteral("m1"), QStringLiteral("movie")}}));

        service->logPlaybackFailed(QStringLiteral("timeout"), QStringLiteral("s1"), QStringLiteral("song"));
        // The arguments run code, id, kind, while the event lists content_type before code.
        QCOMPARE(sink.lastEvent("playback_failed")->parameters,
                 AnalyticsParameters({{"content_type", "song"}, {"code", "timeout"}}));

        service->logLibraryChange(false, QStringLiteral("a1"), QStringLiteral("album"), LibraryList::watchlist);
        // The list and the direction together choose the event name: watchlist with false gives
        // watchlist_remove.
        QVERIFY(sink.lastEvent("watchlist_remove"));

        service->logSearch(QStringLiteral("all"), 4);
        // What is sent is the length of the search term, 4, and not its text.
        QCOMPARE(sink.lastEvent("search")->parameters,
                 AnalyticsParameters({{"search_term_len", 4}, {"tab", "all"}, {"nl", 0}}));

        service->logPurchase({QStringLiteral("plan-1"), QStringLiteral("t-9"), 4.99, QStringLiteral(" usd ")});
        const auto *purchase = sink.lastEvent("purchase");
        // The currency is trimmed and upper-cased, so " usd " arrives as USD.
        QCOMPARE(purchase->parameters, AnalyticsParameters({{"transaction_id", "t-9"}, {"value", 4.99}, {"currency", "USD"}}));
        // The plan becomes the event's only item and has no category.
        QCOMPARE(purchase->items, QList<AnalyticsItem>({{QStringLiteral("plan-1"), std::nullopt}}));
    }

    void checkoutParameters_data()
    {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("valid") << std::optional(2.5) << std::optional<QString>("eur") << QStringList{"transaction_id", "value", "currency"};
        // Value and currency go together or not at all. An unusable currency such as "EU" drops
        // the valid 2.5 too, leaving only the transaction id; the next two rows do the same with
        // one half absent.
        QTest::newRow("two letters") << std::optional(2.5) << std::optional<QString>("EU") << QStringList{"transaction_id"};
        QTest::newRow("no value") << std::optional<double>() << std::optional<QString>("EUR") << QStringList{"transaction_id"};
        QTest::newRow("no currency") << std::optional(2.5) << std::optional<QString>() << QStringList{"transaction_id"};
    }

    void checkoutParameters()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(std::optional<QString>, currency);
        QFETCH(QStringList, keys);
        QStringList sent;
        for (const auto &entry : CheckoutAnalytics{QStringLiteral("i"), QStringLiteral("t"), value, currency}.parameters())
            sent << entry.first;
        // Compares the keys in sending order, not just as a set.
        QCOMPARE(sent, keys);
    }

    void screenViewParameters_data()
    {
        QTest::addColumn<QString>("routeTemplate");
        QTest::addColumn<QString>("screenClass");
        QTest::newRow("home") << "/" << "home";
        // The screen class is the first path segment without its leading colon. The bare "/" has
        // no segment and becomes home.
        QTest::newRow("unmatched") << "/:unmatched" << "unmatched";
        QTest::newRow("movie") << "/movie/:id" << "movie";
        // Deeper segments do not count: /explore/rail/:key belongs to explore.
        QTest::newRow("nested") << "/explore/rail/:key" << "explore";
    }

    void screenViewParameters()
    {
        QFETCH(QString, routeTemplate);
        QFETCH(QString, screenClass);
        QCOMPARE(screenViewParams(routeTemplate),
                 AnalyticsParameters({{"screen_name", routeTemplate}, {"screen_class", screenClass}}));
    }
};

QTEST_MAIN(AnalyticsServiceTest)
#include "tst_analytics_service.moc"

/*
 * Plugs the real telemetry into the start-up hooks and runs selected steps of the wiring, then
 * checks what reaches analytics, the crash reporter and the push client. The steps are picked by
 * name from startupSteps(), which keeps their order and leaves unrelated services out. The tests
 * install application-wide objects, several of them pointers to locals, and clear those pointers
 * before the locals go.
 */
#include "app/startup/CrashHooks.h"
#include "app/startup/StartupPlugins.h"
#include "app/startup/StartupSlots.h"
#include "app/startup/StartupWiring.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/analytics/AnalyticsService.h"
#include "core/crash/ClientErrorHttpSink.h"
#include "core/crash/CrashReporter.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "LoopbackApi.h"
#include "RecordingPushGateway.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QRegularExpression>
#include <QTest>

using namespace zel;

class TelemetryStartupTest : public QObject {
    Q_OBJECT
private slots:
    void theOptInReachesAnalyticsAndTheCrashReporter()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        SettingsService settings([] { return QStringLiteral("en"); });
        setAppSettings(&settings);
        StartupSlots hooks;
        plugTelemetryIntoStartup(hooks);
        // The wiring from the preferences store up to the opt-in listener.
        std::vector<StartupStep> steps = startupSteps(hooks);
        const QStringList wanted{"preferences store", "analytics opt-in", "analytics service", "crash reporter",
                                 "settings", "analytics opt-in listener"};
        // Removing the unwanted steps keeps the rest in the order of the wiring. The size check
        // then catches a step that was renamed or dropped, which would otherwise go unnoticed.
        std::erase_if(steps, [&](const StartupStep &step) { return !wanted.contains(step.name); });
        QCOMPARE(steps.size(), size_t(wanted.size()));
        test::runTask(runStartupSteps(std::move(steps)));
        // Whatever start-up step fails after this point, the opt-out still arrives.
        QVERIFY(appAnalytics());
        QVERIFY(appAnalytics()->optIn());
        QVERIFY(crashReporter().optIn());
        // The desktop has no analytics backend: nothing leaves and no timer runs.
        QVERIFY(!appAnalytics()->supported());
        // Analytics is opted in at this point, so a timer for sending events would be running if
        // there were a backend to send to.
        QCOMPARE(clock.activeTimers(), 0);

        settings.setAnalyticsOptIn(false);
        QVERIFY(!appAnalytics()->optIn());
        QVERIFY(!crashReporter().optIn());
        // The opt-out has to stop the sending as well as change the flag, and opting in again has
        // to resume it.
        QVERIFY(!crashReporter().sendsReports());
        settings.setAnalyticsOptIn(true);
        QVERIFY(appAnalytics()->optIn());
        QVERIFY(crashReporter().sendsReports());

        // The current route is a key of the crash reports.
        currentRouteTemplate().setValue(QStringLiteral("/movie/:id"));
        QCOMPARE(crashReporter().customKeys().value(0),
                 qMakePair(QStringLiteral("route"), QVariant(QStringLiteral("/movie/:id"))));
        // Settings and sink are process-wide and would carry over into the next test.
        setAppAnalytics(nullptr);
        setUncaughtErrorSink({});
        setAppSettings(nullptr);
    }

    void uncaughtErrorsReachTheCrashReporter()
    {
        installCrashHooks();
        setCrashReporter(std::make_unique<CrashReporter>(nullptr, false, true));
        // Qt Test fails the test if an announced message does not come, so these two lines also
        // check that both are logged.
        QTest::ignoreMessage(QtCriticalMsg, "engine lost https://cdn.example/a?sig=secret");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^uncaught asynchronous error"));
        qCritical("engine lost https://cdn.example/a?sig=secret");
        try {
            throw std::runtime_error("task failed");
        } catch (...) {
            // Takes no argument: it reads the exception being handled, so it has to be called
            // inside the catch block.
            reportUncaughtError();
        }
        const std::deque<CrashError> recorded = crashReporter().preInitBuffer()->close();
        // Two records for two critical messages and one exception: the line that
        // reportUncaughtError() logs must not be recorded as a third error.
        QCOMPARE(recorded.size(), 2u);
        QCOMPARE(recorded.at(0).type, QStringLiteral("QtCriticalMsg"));
        QVERIFY(recorded.at(0).fromFramework);
        QCOMPARE(recorded.at(1).message, QStringLiteral("task failed"));
        QVERIFY(recorded.at(1).fatal);
        setCrashReporter(nullptr);
    }

    void aStoredSessionRegistersForPushAtStart_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("signed in") << true;
        QTest::newRow("guest") << false;
    }
    void aStoredSessionRegistersForPushAtStart()
    {
        QFETCH(bool, session);
        test::FakeClock clock;
        test::LoopbackApi api;
        api.server.setDefault(test::ScriptedResponse::withStatus(204));
        MemoryKeyValueStore preferences;
        NotificationPrefs prefs([&]() -> KeyValueStore & { return preferences; });
        test::RecordingPushGateway gateway;
        PushNotificationClient client(gateway, PushTokenRepository([&]() -> ApiClient & { return api.client; }), prefs, {});
        setPushNotificationClient(&client);
        StartupSlots hooks;
        plugTelemetryIntoStartup(hooks);
        // Set after the plugging, so that the row's value stands whatever the plugging put there.
        hooks.hasSession = [session] { return session; };
        std::vector<StartupStep> steps = startupSteps(hooks);
        // Only the step named "session" is left, so a request or a permission prompt can come from
        // nowhere else.
        std::erase_if(steps, [](const StartupStep &step) { return step.name != QLatin1String("session"); });
        QCOMPARE(steps.size(), size_t(1));
        test::runTask(runStartupSteps(std::move(steps)));
        // Polled, because the request reaches the loopback server through the event loop, possibly
        // after the step has ended.
        if (session)
            QTRY_COMPARE(api.server.count("/devices/fcm-token"), 1);
        // A guest must not be asked for permission at start, while a signed-in user is asked
        // exactly once.
        QCOMPARE(gateway.permissionRequests, session ? 1 : 0);
        setPushNotificationClient(nullptr);
    }
};

QTEST_MAIN(TelemetryStartupTest)
#include "tst_telemetry_startup.moc"

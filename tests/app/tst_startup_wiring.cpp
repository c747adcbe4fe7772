/*
 * Runs the start-up wiring against hooks that merely record their calls, and compares the record
 * with one fixed list, kEveryCall. Scoped stores, language, connectivity and a fake clock stand
 * around each run, so a test can hold a step, make it fail or move time by hand. Changes to the
 * analytics setting after the wiring show whether its listener was attached. The last two tests
 * leave the wiring aside and check the save on quitting and the reporting of failures in tasks
 * nobody awaits.
 */
#include "app/startup/StartupSlots.h"
#include "app/startup/StartupWiring.h"
#include "app/ZelvantaApp.h"
#include "base/ChangeNotifier.h"
#include "base/PendingWaits.h"
#include "core/network/ApiConfig.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/utils/UncaughtErrors.h"
#include "FakeClock.h"
#include "ManualConnectivity.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"

#include <BrandConfig.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Slots that record their calls; the one named in `failing` throws.
struct RecordingSlots {
    // The hooks capture this object's address, so it must stay where it was built: a copy or a
    // moved object would still record into the first one.
    explicit RecordingSlots(const QString &failing = {})
    {
        // Makes an asynchronous hook. The captures live in the closure and not in the coroutine
        // frame, so the hook must outlive the task it returned.
        const auto step = [this, failing](const QString &name) {
            return [this, failing, name]() -> QCoro::Task<void> {
                // Recorded before the throw, so a failing step is itself the last entry in the
                // calls.
                calls << name;
                if (name == failing)
                    throw std::runtime_error("scripted failure");
                co_return;
            };
        };
        // The plain counterpart for hooks that return nothing: its exception leaves the call
        // directly, while that of a step arrives when the task is awaited.
        const auto call = [this, failing](const QString &name) {
            return [this, failing, name] {
                calls << name;
                if (name == failing)
                    throw std::runtime_error("scripted failure");
            };
        };
        hooks.initAppAuthRepository = step(u"initAppAuthRepository"_qs);
        hooks.initAppProfileRepository = step(u"initAppProfileRepository"_qs);
        hooks.initAppAccountRepository = step(u"initAppAccountRepository"_qs);
        hooks.keepActiveProfilePerAccount = call(u"keepActiveProfilePerAccount"_qs);
        hooks.initAppHomeRepository = step(u"initAppHomeRepository"_qs);
        hooks.prefetchHomeFeed = call(u"prefetchHomeFeed"_qs);
        hooks.initAppExploreRepository = step(u"initAppExploreRepository"_qs);
        hooks.initAppDetailRepository = step(u"initAppDetailRepository"_qs);
        hooks.initAppPlaybackRepository = step(u"initAppPlaybackRepository"_qs);
        hooks.initAppCheckoutRepository = step(u"initAppCheckoutRepository"_qs);
        // Written out because it takes an argument. The value goes to a list of its own, and
        // `failing` has no effect on this hook.
        hooks.initAnalytics = [this](bool optIn) -> QCoro::Task<void> {
            calls << u"initAnalytics"_qs;
            analyticsOptIns << optIn;
            co_return;
        };
        hooks.initCrashReporter = [this](bool optIn) -> QCoro::Task<void> {
            calls << u"initCrashReporter"_qs;
            crashOptIns << optIn;
            co_return;
        };
        // Later changes go to the same list as the initial value, so the list reads as one
        // history. They add nothing to the calls, which leaves kEveryCall free of them.
        hooks.setAnalyticsOptIn = [this](bool optIn) { analyticsOptIns << optIn; };
        hooks.setCrashReporterOptIn = [this](bool optIn) { crashOptIns << optIn; };
        hooks.forgetAnalyticsIdentityMemo = [this] { ++memoForgotten; };
        hooks.wirePremiumCheck = call(u"wirePremiumCheck"_qs);
        hooks.wireMaturityCheck = call(u"wireMaturityCheck"_qs);
        hooks.wirePlaybackStartedLogger = call(u"wirePlaybackStartedLogger"_qs);
        hooks.wirePlaybackLocalizations = call(u"wirePlaybackLocalizations"_qs);
        hooks.attachPlayFunnel = call(u"attachPlayFunnel"_qs);
        hooks.wirePlaybackStartLogger = call(u"wirePlaybackStartLogger"_qs);
        hooks.watchPlaybackPhase = call(u"watchPlaybackPhase"_qs);
        hooks.restorePlayback = [this, failing](KeyValueStore &) -> QCoro::Task<void> {
            calls << u"restorePlayback"_qs;
            if (failing == u"restorePlayback")
                throw std::runtime_error("scripted failure");
            co_return;
        };
        hooks.listenToAuthEvents = call(u"listenToAuthEvents"_qs);
        // The first text is kept, so that a test can see in which language the wiring asked for
        // it.
        hooks.bootDownloadStore = [this](const QString &complete, const QString &) -> QCoro::Task<void> {
            calls << u"bootDownloadStore"_qs;
            downloadTitle = complete;
            co_return;
        };
        hooks.runAutoDeleteSweep = step(u"runAutoDeleteSweep"_qs);
        hooks.initMediaSession = step(u"initMediaSession"_qs);
        hooks.attachScreenTracker = call(u"attachScreenTracker"_qs);
    }

    StartupSlots hooks;
    QStringList calls;
    QList<bool> analyticsOptIns;
    QList<bool> crashOptIns;
    int memoForgotten = 0;
    QString downloadTitle;
};

// Runs the guarded wiring to its end on the fake clock.
bool runWiring(StartupSlots &hooks)
{
    bool done = false;
    // The lambda takes its references as parameters and captures nothing, because the closure is
    // gone after this statement while the coroutine may still be suspended. A QCoro task starts at
    // once and runs on when its handle is dropped.
    [](StartupSlots &s, bool &finished) -> QCoro::Task<void> {
        QCoro::Task<void> wiring = guardedBootstrap(s);
        co_await std::move(wiring);
        finished = true;
    }(hooks, done);
    // Turns the event loop until the coroutine sets the flag, and gives false if that takes longer
    // than 5000 ms.
    return QTest::qWaitFor([&] { return done; }, 5000);
}

// The wiring's surroundings for a returning user, who opens on "/", in English.
struct ReturningUserStart {
    // The members are built before this body runs, so the stores are already in place when the
    // preference is written.
    ReturningUserStart() { stores.preferences.setBool(QStringLiteral("onboarding.completed"), true); }
    test::FakeClock clock;
    test::ScopedStores stores;
    test::ScopedLanguage language{QStringLiteral("en")};
    test::ScopedConnectivity connectivity;
    RecordingSlots recording;
};

// The full order of a run in which nothing fails or waits, 25 calls long. The tests cut a prefix
// from it or move names within it, so a new step has to be entered here at its exact place.
const QStringList kEveryCall{
    "initAppAuthRepository", "initAppProfileRepository", "initAppAccountRepository", "keepActiveProfilePerAccount",
    "initAppHomeRepository", "prefetchHomeFeed", "initAppExploreRepository", "initAppDetailRepository", "initAppPlaybackRepository",
    "initAppCheckoutRepository", "initAnalytics", "initCrashReporter", "wirePremiumCheck", "wireMaturityCheck",
    "wirePlaybackStartedLogger", "wirePlaybackLocalizations", "attachPlayFunnel", "wirePlaybackStartLogger",
    "watchPlaybackPhase", "restorePlayback", "listenToAuthEvents", "bootDownloadStore", "runAutoDeleteSweep", "initMediaSession",
    "attachScreenTracker"};

}

class StartupWiringTest : public QObject {
    Q_OBJECT

private slots:
    // The wiring runs once the configuration has set the API base.
    void init()
    {
        // Runs before each test function, and cleanup() after each one, even a failed one. The API
        // base is process-wide, so without the reset one test's setting would reach the next.
        QVERIFY(ApiConfig::applyRemoteBaseUrl(QStringLiteral("https://api.") + QString::fromUtf8(brand::kBrandDomain),
                                              QStringLiteral("v1")));
        ApiConfig::markResolved();
    }
    void cleanup() { ApiConfig::resetForTesting(); }

    void everyStepRunsOnceInTheFixedOrder()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        stores.preferences.setBool(QStringLiteral("onboarding.completed"), true); // a returning user opens on "/"
        // With another language than the English of the other tests, the title checked below shows
        // that the text follows the setting.
        stores.preferences.setString(QStringLiteral("settings.language_code"), QStringLiteral("fa"));
        test::ScopedLanguage language(QStringLiteral("fa"));
        test::ScopedConnectivity connectivity;
        RecordingSlots recording;
        QVERIFY(runWiring(recording.hooks));
        QCOMPARE(recording.calls, kEveryCall);
        // Exactly one value, and it is true although the test stored no choice: analytics is on
        // until the user opts out.
        QCOMPARE(recording.analyticsOptIns, QList<bool>{true});
        QCOMPARE(recording.downloadTitle, QStringLiteral("دانلود کامل شد"));
    }

    // A failing step ends the wiring there; the two guarded ones do not. An opt-out given
    // afterwards reaches analytics and the crash reporter whenever they exist.
    void aFailingStepEndsTheWiringButAnOptOutStillArrives_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("lastCall");
        QTest::addColumn<bool>("telemetryWired");
        // This step comes before initAnalytics in the order, so the wiring ends with no analytics
        // to tell.
        QTest::newRow("explore repository") << "initAppExploreRepository" << "initAppExploreRepository" << false;
        QTest::newRow("playback restore") << "restorePlayback" << "restorePlayback" << true;
        // The failing call is recorded and the wiring still goes on to its last step,
        // attachScreenTracker.
        QTest::newRow("auto-delete sweep, guarded") << "runAutoDeleteSweep" << "attachScreenTracker" << true;
        QTest::newRow("media session, guarded") << "initMediaSession" << "attachScreenTracker" << true;
    }

    void aFailingStepEndsTheWiringButAnOptOutStillArrives()
    {
        QFETCH(QString, failing);
        QFETCH(QString, lastCall);
        QFETCH(bool, telemetryWired);
        test::FakeClock clock;
        test::ScopedStores stores;
        stores.preferences.setBool(QStringLiteral("onboarding.completed"), true); // a returning user opens on "/"
        test::ScopedLanguage language(QStringLiteral("en"));
        test::ScopedConnectivity connectivity;
        RecordingSlots recording(failing);
        // True in the failing rows too: guardedBootstrap() keeps the exception to itself, or the
        // flag behind the await would never be set.
        QVERIFY(runWiring(recording.hooks));
        QCOMPARE(recording.calls.last(), lastCall);
        // Nothing may run after the failure and nothing before it may be missing.
        // initAppExploreRepository has index 6, so that row expects the first 7 calls.
        QCOMPARE(recording.calls, kEveryCall.mid(0, kEveryCall.indexOf(lastCall) + 1));

        language.settings.setAnalyticsOptIn(false);
        if (!telemetryWired) {
            // An empty list shows both that analytics was not started and that no listener passed
            // the opt-out on.
            QVERIFY(recording.analyticsOptIns.isEmpty());
            return;
        }
        QCOMPARE(recording.analyticsOptIns.last(), false);
        QCOMPARE(recording.crashOptIns.last(), false);
    }

    void turningAnalyticsBackOnForgetsTheIdentityMemoOnce()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        stores.preferences.setBool(QStringLiteral("onboarding.completed"), true); // a returning user opens on "/"
        test::ScopedLanguage language(QStringLiteral("en"));
        test::ScopedConnectivity connectivity;
        RecordingSlots recording;
        QVERIFY(runWiring(recording.hooks));
        language.settings.setAnalyticsOptIn(false);
        QCOMPARE(recording.memoForgotten, 0);
        language.settings.setAnalyticsOptIn(true);
        // A repeated true is no change. It still reaches analytics, which explains the last entry
        // of the list below, but the memo is forgotten just on the step from false to true.
        language.settings.setAnalyticsOptIn(true);
        QCOMPARE(recording.memoForgotten, 1);
        QCOMPARE(recording.analyticsOptIns, (QList<bool>{true, false, true, true}));
    }

    void aMaturityRefreshThatNeverEndsHoldsTheWiringForThreeSeconds()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        stores.preferences.setBool(QStringLiteral("onboarding.completed"), true); // a returning user opens on "/"
        test::ScopedLanguage language(QStringLiteral("en"));
        test::ScopedConnectivity connectivity;
        RecordingSlots recording;
        // Its signal is not emitted in this test, so the refresh stays suspended and only the time
        // limit can let the wiring go on.
        ChangeNotifier never;
        recording.hooks.refreshActiveProfileCache = [&never]() -> QCoro::Task<void> {
            co_await untilSignal(&never, &ChangeNotifier::changed);
        };
        // runWiring() would wait for the end, but here the clock has to move while the wiring is
        // held, so the coroutine is started by hand.
        bool done = false;
        [](StartupSlots &s, bool &finished) -> QCoro::Task<void> {
            QCoro::Task<void> wiring = guardedBootstrap(s);
            co_await std::move(wiring);
            finished = true;
        }(recording.hooks, done);
        // The refresh sits between wirePremiumCheck and wireMaturityCheck, so the first of these
        // stays the last call while the wiring is held.
        QTRY_COMPARE(recording.calls.last(), QStringLiteral("wirePremiumCheck"));
        clock.advance(2999ms);
        // Delivers what the clock has queued, so that a limit ending too early would show in the
        // next check.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(recording.calls.last(), QStringLiteral("wirePremiumCheck"));
        QVERIFY(clock.activeTimersDueWithin(1ms) > 0); // the three seconds end in 1 ms
        clock.advance(1ms);
        QTRY_VERIFY(done);
        QCOMPARE(recording.calls, kEveryCall);
    }

    // The downloads list is read once the first page is on screen: the rest of the start
    // (and so Home) does not wait for it, and the list, then its sweep, come after it.
    void downloadsWaitForTheFirstPageButTheStartDoesNot()
    {
        ReturningUserStart start;
        RecordingSlots &recording = start.recording;
        ChangeNotifier firstPage;
        // Records that it was asked, then holds whoever awaits it until the test emits the signal.
        recording.hooks.afterFirstPage = [&firstPage, &recording]() -> QCoro::Task<void> {
            recording.calls << u"afterFirstPage"_qs;
            co_await untilSignal(&firstPage, &ChangeNotifier::changed);
        };
        // The signal has not been emitted yet, so coming to an end here proves that the start does
        // not wait for the first page.
        QVERIFY(runWiring(recording.hooks));
        const QStringList downloads{"bootDownloadStore", "runAutoDeleteSweep"};
        QStringList startFirst = kEveryCall;
        for (const QString &call : downloads)
            startFirst.removeOne(call);
        // The wait takes the place of the two download calls, just ahead of initMediaSession: 25
        // calls less 2 plus 1 make 24.
        startFirst.insert(startFirst.indexOf(u"initMediaSession"_qs), u"afterFirstPage"_qs);
        QCOMPARE(recording.calls, startFirst);

        emit firstPage.changed();
        // Reaches 26 once the signal has let both download calls through. The order is checked
        // afterwards on the tail alone.
        QTRY_COMPARE(recording.calls.size(), startFirst.size() + downloads.size());
        QCOMPARE(recording.calls.mid(startFirst.size()), downloads);
    }

    // Quitting saves the playback state, then writes the preferences file at once: the
    // store's own end-of-turn write never comes after the loop has ended.
    void quittingWritesTheDetachSaveToDiskAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        JsonFileKeyValueStore file(path);
        setAppPreferences(&file);
        StartupSlots hooks;
        hooks.flushForAppDetach = [] { appPreferences().setString(QStringLiteral("queue.default"), QStringLiteral("saved")); };
        // No event loop runs between this call and the read, and the store object is still alive,
        // so neither a delayed write nor its destructor can have put the value on disk.
        appDetach(hooks);
        setAppPreferences(nullptr);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(written.readAll()).object().value(QStringLiteral("queue.default")).toString(),
                 QStringLiteral("saved"));
    }

    void aTaskNobodyAwaitsReportsItsFailure()
    {
        QStringList reports;
        setUncaughtErrorSink([&reports](const QString &context, const QString &) { reports << context; });
        // The co_return behind the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself, before there was a task to report
        // on.
        startReportingFailure([]() -> QCoro::Task<void> {
            throw std::runtime_error("lost");
            co_return;
        }(), QStringLiteral("prefetch"));
        // The sink refers to the local list, so it is removed before the list goes. The report is
        // checked without turning the event loop, so it must have arrived during the call.
        setUncaughtErrorSink({});
        QCOMPARE(reports, QStringList{"prefetch"});
    }
};

QTEST_MAIN(StartupWiringTest)
#include "tst_startup_wiring.moc"

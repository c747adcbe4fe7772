// The program started in sample mode by a returning user, with the app's clock in the
// test's hands: the start's marks come in their order, and Home shows its content the
// moment the splash ends, its feed fetched while the splash was up.
#include "app/gate/AppBootstrap.h"
#include "app/startup/PlatformLayers.h"
#include "core/data/DemoCatalogRepository.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "FakeClock.h"
#include "FirstLaunchHome.h"
#include "LogCapture.h"
#include "main.h"

#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

using namespace zel;

namespace {

// The marks' names ("splash_end"), in the order they were made.
QStringList markNames(const test::LogCapture &log)
{
    static const QRegularExpression mark(QStringLiteral("^zel\\.(\\w+) "));
    QStringList names;
    for (const QString &message : log.messages())
        if (const QRegularExpressionMatch found = mark.match(message); found.hasMatch())
            names << found.captured(1);
    return names;
}

}

class SampleStartMarksTest : public QObject {
    Q_OBJECT
private slots:
    void homeShowsItsContentWhenTheSplashEnds()
    {
        test::FirstLaunchHome home;
        QVERIFY(home.isValid());
        {
            JsonFileKeyValueStore preferences(JsonFileKeyValueStore::defaultPath());
            preferences.setValue(QStringLiteral("onboarding.completed"), true);
            QVERIFY(preferences.flush());
        }
        const test::LogCapture marks("zel.perf");
        registerPlatformLayers();
        QMainWindow window;
        window.resize(1280, 800);
        launchApp(window, {CatalogueMode::sample});

        // The splash's minimum time and the sample feed's latency both wait on the app
        // clock: both are waiting once the wiring has asked for Home's feed.
        QVERIFY(QTest::qWaitFor(
            [this] {
                return m_clock.activeTimersDueWithin(DemoCatalogRepository::kLatency) >= 1
                       && m_clock.activeTimersDueWithin(AppBootstrapTokens::minimumSplash) >= 2;
            },
            30'000));
        QCOMPARE(markNames(marks), QStringList{QStringLiteral("app_launch")});
        m_clock.advance(AppBootstrapTokens::minimumSplash);

        // No more time passes: Home shows the feed it finds in hand as the splash goes,
        // then its own load answers from that feed. (Asked for only now, the feed would
        // take the sample latency and come before the content.)
        QVERIFY2(QTest::qWaitFor([&marks] { return markNames(marks).size() == 4; }, 30'000),
                 qPrintable(markNames(marks).join(QLatin1Char(' '))));
        QCOMPARE(markNames(marks), (QStringList{QStringLiteral("app_launch"), QStringLiteral("splash_end"),
                                                 QStringLiteral("first_content"), QStringLiteral("feed_response")}));
        delete window.takeCentralWidget();
    }

private:
    // Kept for the life of the process: services the start built keep their timers.
    test::FakeClock m_clock;
};

QTEST_MAIN(SampleStartMarksTest)
#include "tst_sample_start_marks.moc"

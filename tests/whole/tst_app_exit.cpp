// test-needs: session-bus display
// test-runs: long
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class AppExitTest : public QObject {
    Q_OBJECT

private slots:
    // The system ends the program with SIGTERM: every time it leaves cleanly, having
    // saved what it keeps, and starts again from it.
    void terminationAfterHomeLeavesCleanlyEveryTime()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        for (int run = 1; run <= 20; ++run) {
            QVERIFY2(app.start(), app.output().constData());
            QVERIFY2(app.waitFor([](const AppState &state) {
                         return state.location() == QLatin1String("/") && state.shows(ScriptedService::homeRailTitle);
                     }),
                     app.lastState().dump().constData());
            // Home is the first page built, before the window wires its title.
            QCOMPARE(app.lastState().title(), QStringLiteral("Home — ZELVANTA"));
            const int exitCode = app.terminate();
            if (exitCode != 0)
                QFAIL(qPrintable(QStringLiteral("run %1 ended with %2:\n%3")
                                     .arg(run)
                                     .arg(exitCode)
                                     .arg(QString::fromLocal8Bit(app.output().right(4000)))));
            QCOMPARE(app.preferences().value(QLatin1String("onboarding.completed")), QJsonValue(true));
        }
    }
};

QTEST_MAIN(AppExitTest)
#include "tst_app_exit.moc"

// test-needs: session-bus display
// test-runs: long, row by row
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

namespace {

// Every task underway ended with the program, none left suspended past the services,
// and quietly: a task the end cancelled did not fail.
bool endedEveryTask(WholeApp &app)
{
    return !app.output().contains("tasks still waiting at exit") && !app.output().contains("the task was cancelled");
}

}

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
            QVERIFY2(endedEveryTask(app), qPrintable(QStringLiteral("run %1:\n%2").arg(run).arg(QString::fromLocal8Bit(app.output().right(4000)))));
            QCOMPARE(app.preferences().value(QLatin1String("onboarding.completed")), QJsonValue(true));
        }
    }

    // The same while a film plays in the full player: the picture gives its output back
    // to the engine and everything underway ends before the program does.
    void terminationWhileAFilmPlaysLeavesCleanly()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie), app.lastState().dump() + service.requestLog() + app.output());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, movie.id, 1000);
                 }),
                 app.lastState().dump() + app.output());
        const int exitCode = app.terminate();
        // A sanitizer's report is longer than a failure message holds.
        if (exitCode != 0)
            qWarning().noquote() << app.output().right(20000);
        QCOMPARE(exitCode, 0);
        QVERIFY2(endedEveryTask(app), app.output().right(4000).constData());
    }
};

QTEST_GUILESS_MAIN(AppExitTest)
#include "tst_app_exit.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// On a title's page, Play is one press of Up away from the control below it, in either
// language: the page's Back, above everything, is never what Up from the body finds
// first.
class TitlePlayAboveTest : public QObject {
    Q_OBJECT

private slots:
    void upFromBelowPlayReturnsToPlay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"})
            for (const char *location : {"/track/sg2", "/movie/mv3", "/series/sr1"})
                QTest::addRow("%s %s", language, location) << language << location;
    }
    void upFromBelowPlayReturnsToPlay()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(location);
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        const AppState below = app.press({"Down"});
        QVERIFY2(!focusIs(below, "detail-action:play") && !below.focus().value("nav").toBool(), below.dump().constData());
        const AppState above = app.press({"Up"});
        QVERIFY2(focusIs(above, "detail-action:play"), (below.dump() + '\n' + above.dump()).constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(TitlePlayAboveTest)
#include "tst_title_play_above.moc"

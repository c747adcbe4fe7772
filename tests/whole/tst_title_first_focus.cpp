// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// A title opened by keys arrives with the focus on its Play button, in either language:
// Return pressed at once plays the title, and never opens what the hero shows above Play
// (an album's artist).
class TitleFirstFocusTest : public QObject {
    Q_OBJECT

private slots:
    void aTitleArrivesOnPlay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s album", language) << language << "Midnight in Tehran" << "/album/";
            QTest::addRow("%s film", language) << language << "Letters from Yazd" << "/movie/";
        }
    }
    void aTitleArrivesOnPlay()
    {
        QFETCH(QString, language);
        QFETCH(QString, card);
        QFETCH(QString, location);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        // Down the rails (built as they come into view) to the title's card.
        QVERIFY2(app.pressUntil("Down", [&](const AppState &state) { return state.focusText().startsWith(card); }, 40),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location().startsWith(location) && focusIs(state, "detail-action:play");
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(TitleFirstFocusTest)
#include "tst_title_first_focus.moc"

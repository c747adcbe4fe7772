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

    // A title opened by a link while the shell's floating downloads button holds the
    // focus takes the focus onto its Play: the Return that follows plays the title and
    // does not open Downloads from a button the user no longer looks at.
    void aTitleOpenedByLinkTakesTheFocusFromTheFloatingButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"})
            QTest::addRow("%s", language) << language << "/track/sg2";
    }
    void aTitleOpenedByLinkTakesTheFocusFromTheFloatingButton()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(QStringLiteral("/library"));
        QVERIFY2(focusDownloadsButtonByKeys(app), app.lastState().dump().constData());
        app.open(location);
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("item").toString() == "sg2"
                            || state.playback().value("pending").toString() == "sg2";
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(!app.lastState().location().startsWith("/downloads"), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(TitleFirstFocusTest)
#include "tst_title_first_focus.moc"

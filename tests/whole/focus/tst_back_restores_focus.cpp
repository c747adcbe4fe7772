// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// Back returns the focus to the control the page was left from, in either language: the
// account page's "Manage profiles" row after the profiles were opened from it, not the
// first control of the account page, where the next Return would open something else.
class BackRestoresFocusTest : public QObject {
    Q_OBJECT

private slots:
    void backFromTheProfilesReturnsToTheirRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void backFromTheProfilesReturnsToTheirRow()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(signInToSampleByKeys(app), app.lastState().dump().constData());
        app.open(QStringLiteral("/auth"));
        QVERIFY2(activate(app, Control::named(QStringLiteral("hub-manage-profiles"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/profiles" && state.settled(); }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth" && state.settled(); }),
                 app.lastState().dump().constData());
        QVERIFY2(focusIs(app.state(), QStringLiteral("hub-manage-profiles")), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(BackRestoresFocusTest)
#include "tst_back_restores_focus.moc"

// test-needs: session-bus display
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "ScriptedService.h"

#include <QtTest>

using namespace zel::test;

class SampleAccountKeptTest : public QObject {
    Q_OBJECT

private slots:
    // The sample account is the user's until they sign out: signed in and on the sample
    // trial, they close the program, start it again and a members' film plays at once.
    void theSampleAccountAndItsTrialOutliveARestart()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setSampleMode();
        app.setReturningUser();
        QVERIFY(app.start());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump().constData());
        // Signed in, the sidebar's account entry names the user.
        const QString account = QString(ScriptedService::email).section(u'@', 0, 0) + QStringLiteral(", open profile");
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(account); }), app.lastState().dump().constData());

        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Premium")
                     && app.waitFor([](const AppState &state) { return state.location() == "/premium"; })
                     && activateByKeys(app, "Start 3-Month Free Trial")
                     && app.waitFor([](const AppState &state) { return state.shows("Manage"); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);

        QVERIFY(app.start());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        // Home opens at its top: down the rails (built as they come into view) to the
        // first card of IMDb Top 250.
        const QString film = QStringLiteral("Letters from Yazd");
        QVERIFY2(app.pressUntil("Down", [&](const AppState &state) { return state.focusText().startsWith(film); }, 40),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "mv5", 1); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(SampleAccountKeptTest)
#include "tst_sample_account_kept.moc"

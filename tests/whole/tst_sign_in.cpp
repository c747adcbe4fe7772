// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

namespace {

// Signs a returning user in by keys, lets the access token run out and checks that the program
// renews it once and stays signed in. The test finds buttons by the text of the focused control
// and the two input fields by its name, which is read here from the reported state; a state
// without a focus gives an empty name and so matches neither field. Tokens are expired only after
// the first profile request, because the later checks build on the counts left by sign-in.
bool focusIs(const AppState &state, const QString &name)
{
    return state.json.value("focus").toObject().value("name").toString() == name;
}

}

class SignInTest : public QObject {
    Q_OBJECT

private slots:
    // Signing in by keys alone, then a token that has run out: the app turns its
    // refresh token over once and carries on signed in.
    void signInThenAnExpiredTokenIsRefreshed()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); }),
                 app.lastState().dump() + service.requestLog() + app.output());

        // The comparison is case-sensitive: "Sign in" here leads to the account page, whose own
        // button reads "Sign In".
        QVERIFY2(app.pressUntil("Tab", [](const AppState &state) { return state.focusText() == "Sign in"; }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump().constData());
        QVERIFY2(app.pressUntil("Tab", [](const AppState &state) { return state.focusText() == "Sign In"; }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.pressUntil("Tab", [](const AppState &state) { return focusIs(state, "login-email"); }),
                 app.lastState().dump().constData());
        // Typed text goes to the focused control, so each field must be reached before its text is
        // sent.
        app.type(ScriptedService::email);
        QVERIFY2(app.pressUntil("Tab", [](const AppState &state) { return focusIs(state, "login-password"); }),
                 app.lastState().dump().constData());
        app.type(ScriptedService::password);
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return service.server().count("/profiles") > 0 && state.shows("Sara");
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(service.server().count("/auth/login"), 1);

        // The account page asks the service with the token that has just run out.
        service.expireAccessTokens();
        // Expiry by itself renews nothing; the count of 1 awaited below therefore comes from
        // opening the account page.
        QCOMPARE(service.refreshCount(), 0);
        QVERIFY2(app.pressUntil("Tab", [](const AppState &state) { return state.focusText() == "Profile"; }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        // Sign-in already left a profile request behind, so the count has to pass 1, not 0. A
        // second renewal would break the exact match on the first condition.
        QVERIFY2(app.waitFor([&](const AppState &) {
                     return service.refreshCount() == 1 && service.server().count("/profiles") > 1;
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY(app.lastState().shows("Sara"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(SignInTest)
#include "tst_sign_in.moc"

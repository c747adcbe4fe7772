// test-needs: session-bus display
#include "KeyringSession.h"
#include "ScriptedSearch.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel;
using namespace zel::test;

namespace {

bool showsTextContaining(const AppState &state, const QString &part)
{
    for (const QJsonValue &text : state.json.value("texts").toArray())
        if (text.toString().contains(part))
            return true;
    return false;
}

}

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // A server error while renewing the session keeps the user signed in and fails only
    // the request, saying the service is at fault; when the service later refuses the
    // refresh token the session ends, the user is told, and the keyring holds nothing.
    void aPassingRefreshFaultKeepsTheSessionARefusalEndsIt()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        serveSearch(service, {QJsonObject{{"id", "t1"}, {"title", "Night Drive"}, {"content_type", "song"}}});
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows("Sign in"); }), app.lastState().dump());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY(keyringSession());

        service.expireAccessTokens();
        // The first search's tab probe and the search itself each try to renew it.
        for (int renewal = 0; renewal < 2; ++renewal)
            service.server().enqueue("/auth/refresh", ScriptedResponse::json(R"({"message":"Server error."})", 500));
        QVERIFY2(searchInExplore(app, "night"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return showsTextContaining(state, "Try again later"); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY(!showsTextContaining(app.lastState(), "Check your connection"));
        QVERIFY(keyringSession());

        service.server().enqueue("/auth/refresh", ScriptedResponse::json(R"({"message":"Invalid refresh token."})", 401));
        QVERIFY2(activateByKeys(app, "Retry"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows("Your session has ended. Sign in again."); }),
                 app.lastState().dump() + service.requestLog());
        QTRY_VERIFY_WITH_TIMEOUT(!keyringSession(), 10000);
        QCOMPARE(service.refreshCount(), 0);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(SessionEndTest)
#include "tst_session_end.moc"

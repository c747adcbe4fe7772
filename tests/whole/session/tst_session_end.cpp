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
    // refresh token the session ends, the user is told, the keyring holds nothing and
    // the search shows its results to the signed-out user.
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
        // The page that met the refusal loads again by itself, as the signed-out user.
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.shows("Night Drive") && !showsTextContaining(state, "Try again later");
                 }),
                 app.lastState().dump() + service.requestLog());
        QTRY_VERIFY_WITH_TIMEOUT(!keyringSession(), 10000);
        QCOMPARE(service.refreshCount(), 0);
        QCOMPARE(app.terminate(), 0);
    }

    // The refresh token was withdrawn while the app was closed: the first requests of the
    // next start meet the refusal, long before the shell is up. The user is told the
    // session ended, in the language of the app, not that content failed to load.
    void aSessionRefusedAtStartIsTold_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("loadFailed");
        QTest::newRow("en") << "en" << QStringLiteral("Your session has ended. Sign in again.")
                            << QStringLiteral("Couldn't load content. Try again later.");
        QTest::newRow("fa") << "fa" << QStringLiteral("نشست شما به پایان رسید. دوباره وارد شوید.")
                            << QStringLiteral("محتوا بارگذاری نشد. بعداً دوباره تلاش کنید.");
    }
    void aSessionRefusedAtStartIsTold()
    {
        QFETCH(QString, language);
        QFETCH(QString, told);
        QFETCH(QString, loadFailed);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows("Sign in"); }), app.lastState().dump());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY(keyringSession());
        QCOMPARE(app.terminate(), 0);

        service.expireAccessTokens();
        service.server().enqueue("/auth/refresh", ScriptedResponse::json(R"({"message":"Invalid refresh token."})", 401));
        app.setPreference(QStringLiteral("settings.language_code"), language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(told); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(!app.lastState().shows(loadFailed), app.lastState().dump().constData());
        QCOMPARE(service.server().count("/auth/refresh"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!keyringSession(), 10000);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "tst_session_end.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zel::test;

namespace {

// A guest's start: home with its rail, and not one attempt to renew a session.
bool startsAsGuest(WholeApp &app, const ScriptedService &service)
{
    return app.start() && app.waitFor([&](const AppState &state) {
        return state.location() == "/" && state.shows(ScriptedService::homeRailTitle) && state.shows("Sign in");
    }) && service.server().count("/auth/refresh") == 0;
}

}

class SignOutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // Signed in and playing a song from a signed address, the user signs out from the
    // account page: the keyring is empty, the program's log (every category of it) never
    // held a token or a signed address, and the next start is a guest's.
    void signingOutLeavesNoSecretBehind()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &song = ScriptedCatalogue::song;
        WholeApp app(service);
        app.setReturningUser();
        app.setEnvironment("QT_LOGGING_RULES", "zel.*=true");
        QVERIFY2(startsAsGuest(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY2(signInAndReturnHome(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY(keyringSession());
        QTRY_VERIFY_WITH_TIMEOUT(keyringKidsLock(), 10000);
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !service.catalogue().mediaAddressesAsked(song.id).isEmpty() && playsPast(state, song.id, 1500);
                 }),
                 app.lastState().dump() + service.requestLog());

        // The full player keeps the keys until it is closed; the song plays on.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Profile"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Sign out"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows("Sign out?"); }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Sign Out"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == "/" && service.server().count("/auth/logout") == 1;
                 }),
                 app.lastState().dump() + service.requestLog());
        // The kids lock kept beside the session goes with it.
        QTRY_VERIFY_WITH_TIMEOUT(!keyringSession() && !keyringKidsLock(), 10000);
        QCOMPARE(app.terminate(), 0);

        QVERIFY2(startsAsGuest(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY(!app.lastState().shows("Sara"));
        QVERIFY(!keyringSession());
        const RecordedRequest lastFeed = [&] {
            RecordedRequest found;
            for (const RecordedRequest &request : service.server().requests())
                if (request.path() == "/feed/home")
                    found = request;
            return found;
        }();
        // A guest's requests carry no token (an empty bearer at most).
        const QByteArray authorization = lastFeed.header("Authorization");
        QVERIFY2(authorization.isEmpty() || authorization == "Bearer ", authorization.constData());
        QCOMPARE(app.terminate(), 0);
        // No token ran out, and a guest has none to renew.
        QVERIFY2(service.server().count("/auth/refresh") == 0, service.requestLog().constData());

        static const QRegularExpression secret(QStringLiteral(R"((access|refresh)-\d|expires=|signature=)"));
        const QRegularExpressionMatch leak = secret.match(QString::fromUtf8(app.output()));
        QVERIFY2(!leak.hasMatch(), qPrintable(leak.captured(0) + QLatin1Char('\n') + QString::fromUtf8(app.output())));
    }
};

QTEST_GUILESS_MAIN(SignOutTest)
#include "tst_sign_out.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class SignInTest : public QObject {
    Q_OBJECT

private slots:
    // Signing in by keys alone, then a token that has run out: the app turns its
    // refresh token over once and carries on signed in.
    void signInThenAnExpiredTokenIsRefreshed_data() { addLanguageRows(); }
    void signInThenAnExpiredTokenIsRefreshed()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(service.server().count("/auth/login"), 1);

        // The account page asks the service with the token that has just run out.
        service.expireAccessTokens();
        QCOMPARE(service.refreshCount(), 0);
        QVERIFY2(walkTo(app, Control::showing(shownTexts(app).navProfile)),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &) {
                     return service.refreshCount() == 1 && service.server().count("/profiles") > 1;
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY(app.lastState().shows("Sara"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SignInTest)
#include "tst_sign_in.moc"

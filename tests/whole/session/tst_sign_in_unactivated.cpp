// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

// Where nothing hands the window the keyboard (no window manager, as on a television),
// keys still reach it, and the arrows follow: a new user goes through onboarding by
// Return, opens the sign-in form, types the address, presses Down and types the
// password, which lands in the password field and not after the address.
class SignInUnactivatedTest : public QObject {
    Q_OBJECT

    // The text the field of that name holds.
    static QString fieldText(WholeApp &app, const QString &name)
    {
        const QJsonArray found = app.find({{"name", name}}).found();
        return found.size() == 1 ? found.first().toObject().value("text").toString() : QString();
    }

private slots:
    void downFromTheAddressGoesToThePassword_data() { addLanguageRows(); }
    void downFromTheAddressGoesToThePassword()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setPreference("settings.language_code", language);
        QVERIFY2(app.start(), app.output().constData());
        app.withdrawKeyboard();
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.location() == "/onboarding" && !state.focusName().isEmpty();
                 }),
                 app.lastState().dump() + app.output());
        QVERIFY2(app.pressUntil("Return", [](const AppState &state) { return state.location() == "/"; }, 8),
                 app.lastState().dump().constData());
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(activateByKeys(app, texts.homeHeaderSignIn)
                     && app.waitFor([](const AppState &state) { return state.location() == "/auth"; })
                     && activateByKeys(app, texts.hubSignIn)
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/login"); }),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("login-email")), app.lastState().dump().constData());
        app.type(ScriptedService::email);
        const AppState below = app.press({"Down"});
        QVERIFY2(focusIs(below, "login-password"), below.dump().constData());
        app.type(ScriptedService::password);
        QCOMPARE(fieldText(app, "login-email"), ScriptedService::email);
        QCOMPARE(fieldText(app, "login-password"), ScriptedService::password);
        // What the walk proves holds only for a window that never became the active one.
        QVERIFY2(!app.lastState().holdsKeyboard(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SignInUnactivatedTest)
#include "tst_sign_in_unactivated.moc"

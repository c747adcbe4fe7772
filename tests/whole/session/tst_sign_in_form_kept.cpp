// test-needs: session-bus display
#include "ScriptedService.h"
#include "Screenshots.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

// A user who typed an address into the sign-in form, opened "Forgot password?" and came
// back with Escape finds the address still in the form, in either language.
class SignInFormKeptTest : public QObject {
    Q_OBJECT

private slots:
    void theTypedAddressOutlivesAVisitToThePasswordReset_data() { addLanguageRows(); }
    void theTypedAddressOutlivesAVisitToThePasswordReset()
    {
        QFETCH(QString, language);
        const QString address = QStringLiteral("reader@example.com");
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setSampleMode();
        app.setReturningUser(language);
        QVERIFY(app.start());
        // Matches by prefix, so "/login" also accepts a longer path below it, and at("/") accepts
        // every absolute path: that first call in effect waits only for the app to have started.
        const auto at = [&app](const QString &path) {
            return app.waitFor([&path](const AppState &state) { return state.started() && state.location().startsWith(path); });
        };
        // The chain runs left to right and stops at the first failure, so the labels are read only
        // once the app has started, and each page is reached before keys are sent to it.
        QVERIFY2(at("/") && activateByKeys(app, shownTexts(app).homeHeaderSignIn) && at("/auth")
                     && activateByKeys(app, shownTexts(app).hubSignIn) && at("/login"),
                 app.lastState().dump() + app.output());
        // Typing names no field, so the focus must be on the address first.
        QVERIFY2(walkTo(app, Control::named("login-email")), app.lastState().dump().constData());
        app.type(address);
        QVERIFY2(activate(app, Control::named("login-forgot")) && at("/forgot-password"), app.lastState().dump().constData());
        app.press({"Escape"});
        // "/forgot-password" does not begin with "/login", so this cannot pass before Escape has
        // left the reset page.
        QVERIFY2(at("/login"), app.lastState().dump().constData());
        const QJsonArray fields = app.find({{"name", "login-email"}}).found();
        // The count is checked first: a missing or doubled field fails here.
        QVERIFY2(fields.size() == 1 && fields.first().toObject().value("text").toString() == address,
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SignInFormKeptTest)
#include "tst_sign_in_form_kept.moc"

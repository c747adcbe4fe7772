// test-needs: session-bus display
// test-runs: long
#include "AccessibilityBusReader.h"
#include "KeyFlows.h"
#include "SampleAppWithReader.h"
#include "KeyringSession.h"
#include "Screenshots.h"
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

namespace {

// Waits until the reader has voiced the text, collecting what it voiced meanwhile.
bool readerVoices(WholeApp &app, AccessibilityBusReader &reader, const QString &text, QStringList &voiced)
{
    const bool heard = app.waitFor([&](const AppState &) {
        voiced << reader.voiced();
        return voiced.contains(text);
    });
    return heard;
}

// The program against the loopback service with a screen reader listening on the
// accessibility bus from before it starts.
struct ServiceAppWithReader {
    AccessibilityBusReader reader;
    ScriptedService service;
    WholeApp app{service};

    ServiceAppWithReader() { app.setEnvironment(AccessibilityBusReader::programSwitch(), QStringLiteral("1")); }
    bool isReady() const { return reader.isReady() && service.isReady(); }
};

}

// A screen reader on the session's accessibility bus hears an error the moment it
// appears, on the control it stands on, by the events Qt's bridge passes on (an alert it
// does not): a wrong e-mail sent from the sign-in form, a wrong exit PIN and the Offline
// pill, in either language.
class ErrorsHeardOnBusTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aWrongAddressIsHeard_data() { addLanguageRows(); }
    void aWrongAddressIsHeard()
    {
        QFETCH(QString, language);
        SampleAppWithReader run;
        WholeApp &app = run.app;
        AccessibilityBusReader &reader = run.reader;
        QVERIFY2(run.start(language), app.lastState().dump() + app.output());
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(activateByKeys(app, texts.homeHeaderSignIn)
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/auth"); })
                     && activateByKeys(app, texts.hubSignIn)
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/login"); }),
                 app.lastState().dump());
        QVERIFY2(walkTo(app, Control::named("login-email")), app.lastState().dump().constData());
        // With a reader listening, Qt's bridge offers each key to it before the window
        // takes it: a key's answer still shows what the key did.
        const auto shown = [](const AppState &state, const QString &name, const QString &text) {
            return focusIs(state, name) && state.focus().value("text").toString().size() == text.size();
        };
        QVERIFY2(shown(app.type(QStringLiteral("bad-email")), "login-email", "bad-email"), app.lastState().dump().constData());
        QVERIFY2(shown(app.press({"Down"}), "login-password", ""), app.lastState().dump().constData());
        QVERIFY2(shown(app.type(QStringLiteral("x")), "login-password", "x"), app.lastState().dump().constData());
        const QString field = app.lastState().focus().value("spoken").toString();
        QVERIFY2(app.waitFor([&](const AppState &) { return reader.focusName() == field; }),
                 qPrintable("the reader stands on " + reader.focusName() + ", not on " + field));
        reader.voiced();

        app.press({"Return"});
        QStringList voiced;
        QVERIFY2(readerVoices(app, reader, texts.authValidationEmailInvalid, voiced), qPrintable(voiced.join(" | ")));
        QCOMPARE(reader.focusName(), field);
    }

    void aWrongPinIsHeard_data() { addLanguageRows(); }
    void aWrongPinIsHeard()
    {
        QFETCH(QString, language);
        ServiceAppWithReader run;
        QVERIFY(run.isReady());
        AccessibilityBusReader &reader = run.reader;
        ScriptedService &service = run.service;
        WholeApp &app = run.app;
        ScriptedFamily::serve(service);
        app.setReturningUser(language);
        ScriptedFamily::setExitPin(app, QStringLiteral("2468"));
        QVERIFY2(app.start(), app.output().constData());
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.homeHeaderSignIn); }),
                 app.lastState().dump());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::kidsName)
                     && app.waitFor([](const AppState &state) { return state.location() == "/profile/p2"; }),
                 app.lastState().dump());
        QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::adultName)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.profilePinEnterTitle); }),
                 app.lastState().dump());
        QVERIFY2(walkTo(app, Control::named("pin-digit-1")), app.lastState().dump());
        reader.voiced();

        app.type(QStringLiteral("1357"));
        QStringList voiced;
        QVERIFY2(readerVoices(app, reader, texts.profilePinIncorrect, voiced), qPrintable(voiced.join(" | ")));
    }

    // The service goes out of reach: the Offline pill appears at the top, and the reader
    // hears it on the control it stands on, which keeps the focus.
    void theOfflinePillIsHeard_data() { addLanguageRows(); }
    void theOfflinePillIsHeard()
    {
        QFETCH(QString, language);
        ServiceAppWithReader run;
        QVERIFY(run.isReady());
        WholeApp &app = run.app;
        AccessibilityBusReader &reader = run.reader;
        QVERIFY2(startSignedInAtHome(app, run.service, language), app.lastState().dump() + run.service.requestLog());
        const AppLocalizations &texts = shownTexts(app);
        const QString focused = app.lastState().focus().value("spoken").toString();
        QVERIFY2(!focused.isEmpty() && app.waitFor([&](const AppState &) { return reader.focusName() == focused; }),
                 qPrintable("the reader stands on " + reader.focusName() + ", not on " + focused));
        reader.voiced();

        run.service.server().stop();
        QStringList voiced;
        const bool heard = app.waitFor(
            [&](const AppState &state) {
                voiced << reader.voiced();
                return state.shows(texts.offlineIndicatorLabel) && voiced.contains(texts.offlineIndicatorLabel);
            },
            std::chrono::seconds(75));
        QVERIFY2(heard, qPrintable(voiced.join(" | ") + "\n" + app.lastState().dump()));
        QCOMPARE(reader.focusName(), focused);
    }
};

QTEST_GUILESS_MAIN(ErrorsHeardOnBusTest)
#include "tst_errors_heard_on_bus.moc"

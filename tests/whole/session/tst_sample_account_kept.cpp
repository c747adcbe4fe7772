// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

class SampleAccountKeptTest : public QObject {
    Q_OBJECT

private:
    // A returning user on the sample catalogue signs in by keys; the sidebar's account
    // entry then names them.
    static void signInOnTheSampleCatalogue(WholeApp &app)
    {
        app.setSampleMode();
        app.setReturningUser();
        QVERIFY(app.start());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump().constData());
        const QString account = QString(ScriptedService::email).section(u'@', 0, 0) + QStringLiteral(", open profile");
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(account); }), app.lastState().dump().constData());
    }

private slots:
    // The sample account is the user's until they sign out: signed in and on the sample
    // trial, they close the program, start it again and a members' film plays at once.
    void theSampleAccountAndItsTrialOutliveARestart()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        signInOnTheSampleCatalogue(app);
        if (QTest::currentTestFailed())
            return;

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

    // A profile made in sample mode ("Nika", at the kids level, behind the exit PIN) and
    // chosen is still listed and still the active one after two restarts, and leaving it
    // still needs the PIN; the sample "Kids" does not take its place.
    void aSampleProfileAndTheActiveOneOutliveARestart()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        signInOnTheSampleCatalogue(app);
        if (QTest::currentTestFailed())
            return;
        const AppLocalizations &texts = shownTexts(app);
        const QString pin = QStringLiteral("2468");

        // Profile, Manage Profiles, Add Profile: the name, the kids level, the exit PIN.
        QVERIFY2(activateByKeys(app, texts.navProfile)
                     && app.waitFor([](const AppState &state) { return state.location() == "/auth"; })
                     && activateByKeys(app, texts.hubManageProfiles)
                     && app.waitFor([](const AppState &state) { return state.location() == "/profiles"; })
                     && activateByKeys(app, texts.profileManageAdd)
                     && app.waitFor([](const AppState &state) { return state.location() == "/profiles/new"; })
                     && walkTo(app, Control::named("profile-name")),
                 app.lastState().dump().constData());
        app.type(QStringLiteral("Nika"));
        QVERIFY2(activate(app, Control::named("profile-level-kids"))
                     && activate(app, Control::named("exit-pin-set-action"))
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.profilePinChoose); })
                     && walkTo(app, Control::named("pin-digit-1")),
                 app.lastState().dump().constData());
        app.type(pin);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.profilePinConfirm); })
                     && walkTo(app, Control::named("pin-digit-1")),
                 app.lastState().dump().constData());
        app.type(pin);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.exitPinChangeAction); })
                     && activate(app, Control::named("profile-save-action"))
                     && app.waitFor([](const AppState &state) {
                            return state.location() == "/profiles" && state.shows("Nika");
                        }),
                 app.lastState().dump().constData());

        // Escape back to the profile page and switch to her there.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/auth"; }, 5)
                     && activateByKeys(app, texts.hubSwitchProfile)
                     && activateByKeys(app, texts.switcherProfileSemantic("Nika"))
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/profile/p-"); }),
                 app.lastState().dump().constData());

        for (int run = 0; run < 2; ++run) {
            QCOMPARE(app.terminate(), 0);
            QVERIFY(app.start());
            QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                     app.lastState().dump() + app.output());
            // The profile page names the active profile beside "Switch profile".
            QVERIFY2(activateByKeys(app, texts.navProfile)
                         && app.waitFor([](const AppState &state) {
                                return state.location() == "/auth" && state.shows("Nika");
                            }),
                     app.lastState().dump().constData());
        }
        QVERIFY2(activateByKeys(app, texts.hubSwitchProfile) && activateByKeys(app, texts.switcherProfileSemantic("Sara"))
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.profilePinEnterTitle); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SampleAccountKeptTest)
#include "tst_sample_account_kept.moc"

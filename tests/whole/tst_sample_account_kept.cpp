// test-needs: session-bus display
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QJsonArray>
#include <QJsonDocument>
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

    // A profile made in sample mode ("Nika", at the kids level, behind the exit PIN) is
    // still listed and still the active one after two restarts; the sample "Kids" does
    // not take its place.
    void aSampleProfileAndTheActiveOneOutliveARestart()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        signInOnTheSampleCatalogue(app);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.terminate(), 0);
        const QString account =
            QJsonDocument::fromJson(app.preferences().value("auth.demo.session").toString().toUtf8())["user_id"].toString();
        QVERIFY(!account.isEmpty());

        // What creating Nika in the profile editor and switching to her stores.
        const QString nika = QStringLiteral("p-1767225600000000");
        QJsonArray profiles;
        for (const auto &[id, name, avatar, level, kids] :
             {std::tuple("p1", "Sara", 7, "adult", false), std::tuple("p2", "Omid", 3, "adult", false),
              std::tuple("p3", "Kids", 1, "kids", true)}) {
            profiles.append(QJsonObject{{"id", id}, {"name", name}, {"avatar_index", avatar}, {"maturity_level", level},
                                        {"is_kids", kids}});
        }
        profiles.append(QJsonObject{{"id", nika}, {"name", "Nika"}, {"avatar_index", 4}, {"maturity_level", "kids"},
                                    {"is_kids", true}});
        app.setPreference("auth.demo.profiles", profiles);
        // Remembered under the account, and under "" for a start that has not read it yet.
        app.setPreference("profile.active_by_account", QJsonObject{{account, nika}, {"", nika}});
        ScriptedFamily::setExitPin(app, QStringLiteral("2468"));

        for (int run = 0; run < 2; ++run) {
            QVERIFY(app.start());
            QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                     app.lastState().dump() + app.output());
            QCOMPARE(app.terminate(), 0);
            const QJsonObject active = app.preferences().value("profile.active_by_account").toObject();
            QCOMPARE(active.value(account).toString(), nika);
            QCOMPARE(active.value("").toString(), nika);
            QCOMPARE(app.preferences().value("auth.demo.profiles").toArray().size(), 4);
        }
    }
};

QTEST_MAIN(SampleAccountKeptTest)
#include "tst_sample_account_kept.moc"

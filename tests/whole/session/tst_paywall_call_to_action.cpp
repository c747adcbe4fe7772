// test-needs: session-bus display
#include "app/startup/WindowPlacement.h"
#include "l10n/AppLocalizations.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QSize>
#include <QtTest>

using namespace zel::test;

// The paywall a free member opens from the profile, in a window of the default size and
// of the least size the program allows: its call to action is reached by the arrows,
// shows whole where the user looks, and starts the trial.
class PaywallCallToActionTest : public QObject {
    Q_OBJECT

private slots:
    void startTrialIsInSightAndWorks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("window");
        for (const char *language : {"en", "fa"}) {
            const QString code = QString::fromLatin1(language);
            QTest::addRow("%s 1280x800", language) << code << QSize(1280, 800) << QSize(1280, 800);
            QTest::addRow("%s 800x600", language) << code << QSize(800, 600) << QSize(800, 600);
            // Narrower and lower than what an 800x600 screen leaves the window does not go.
            QTest::addRow("%s 640x480", language) << code << QSize(640, 480) << zel::WindowPlacementTokens::smallest;
        }
    }
    void startTrialIsInSightAndWorks()
    {
        QFETCH(QString, language);
        QFETCH(QSize, asked);
        QFETCH(QSize, window);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QCOMPARE(app.resize(asked).windowSize(), window);
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(signInToSampleByKeys(app), app.lastState().dump().constData());

        // Profile, then its offer of the trial ("Try it free").
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        const QString account = texts.sidebarOpenProfile(QString(ScriptedService::email).section(u'@', 0, 0));
        QVERIFY2(activateByKeys(app, account)
                     && app.waitFor([&](const AppState &state) {
                            return state.location() == "/auth" && state.shows(texts.hubTryFree);
                        }),
                 app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("hub-membership-card"))), app.lastState().dump().constData());
        const Control startTrial = Control::named(QStringLiteral("paywall-cta"));
        QVERIFY2(app.waitFor([&](const AppState &) { return !app.find(startTrial.sought).found().isEmpty(); }),
                 app.lastState().dump().constData());

        QVERIFY2(walkTo(app, startTrial), app.lastState().dump().constData());
        const AppState focused = app.state();
        QCOMPARE(focused.focusText(), QString(texts.premiumCtaStartTrial));
        QVERIFY2(focused.focusWhollyInView(), focused.dump().constData());
        QCOMPARE(focused.windowSize(), window);

        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == "/auth" && state.shows(texts.hubTrialTitle)
                            && app.find(startTrial.sought).found().isEmpty();
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PaywallCallToActionTest)
#include "tst_paywall_call_to_action.moc"

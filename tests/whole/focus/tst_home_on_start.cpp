// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

// A returning user's program opens Home at its top on every start, in either language:
// the first control of the page has the focus, not a card of a rail further down (the
// window gets the keyboard from the desktop only after Home has placed its focus).
class HomeOnStartTest : public QObject {
    Q_OBJECT

private slots:
    void everyStartOpensHomeAtItsTop()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        for (const auto &[language, railTitle] : {std::pair{"en", ScriptedService::homeRailTitle},
                                                  std::pair{"fa", ScriptedService::persianHomeRailTitle}}) {
            app.setPreference(QStringLiteral("settings.language_code"), QString::fromLatin1(language));
            QVERIFY2(app.start(), app.output().constData());
            QVERIFY2(app.waitFor([&railTitle = railTitle](const AppState &state) {
                         return state.location() == QLatin1String("/") && state.shows(railTitle)
                                && state.focusName() == QLatin1String("account");
                     }),
                     app.lastState().dump());
            // The rail's own first focus came after it was shown, and left the page's alone.
            QVERIFY2(app.state().focusName() == QLatin1String("account"), app.lastState().dump());
            QCOMPARE(app.terminate(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(HomeOnStartTest)
#include "tst_home_on_start.moc"

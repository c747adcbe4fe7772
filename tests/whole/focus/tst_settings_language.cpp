// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

namespace {

QString languageName(const QString &code) { return code == QLatin1String("en") ? QStringLiteral("English") : QStringLiteral("فارسی"); }

}

// Settings by arrows alone: from Home to Settings, the language switched to the other one
// and back. After each switch the page reads in the new language, the focus sits on the
// language row the user just used, where the user sees it, and Up and Down walk on from
// there.
class SettingsLanguageTest : public QObject {
    Q_OBJECT

    // On the language row: opens its choices, which open on the language in use, and
    // picks the other one by arrows.
    static bool switchTo(WholeApp &app, const QString &code, const QString &inUse)
    {
        const AppLocalizations &texts = appLocalizationsFor(code);
        return walkTo(app, Control::named("appearance-language")) && !app.press({"Return"}).json.isEmpty()
               && app.waitFor([&inUse](const AppState &state) { return state.focusText() == languageName(inUse); })
               && activate(app, Control::showing(languageName(code)))
               && app.waitFor([&texts](const AppState &state) {
                      return state.shows(texts.settingsTitle) && focusIs(state, "appearance-language")
                             && state.focusText() == texts.settingsLanguage;
                  });
    }

    // The focus is seen on the row, and Up and Down lead to the rows around it and back.
    static void expectRowInViewAndWalkable(WholeApp &app)
    {
        QVERIFY2(app.state().focusInView(), app.lastState().dump().constData());
        for (const auto &[key, row] : {std::pair{"Up", "appearance-theme"}, std::pair{"Down", "appearance-language"},
                                       std::pair{"Down", "playback-streaming-quality"}, std::pair{"Up", "appearance-language"}}) {
            const AppState state = app.press({QString::fromLatin1(key)});
            QVERIFY2(focusIs(state, QString::fromLatin1(row)) && state.focusInView(), state.dump().constData());
        }
    }

private slots:
    void theLanguageIsSwitchedAndBackByArrows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("other");
        QTest::newRow("en") << "en" << "fa";
        QTest::newRow("fa") << "fa" << "en";
    }
    void theLanguageIsSwitchedAndBackByArrows()
    {
        QFETCH(QString, language);
        QFETCH(QString, other);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setSampleMode();
        app.setReturningUser(language);
        QVERIFY(app.start());
        const AppLocalizations &texts = appLocalizationsFor(language);
        const auto at = [&app](const QString &path) {
            return app.waitFor([&path](const AppState &state) { return state.started() && state.location().startsWith(path); });
        };
        QVERIFY2(at("/") && activateByKeys(app, texts.homeHeaderSignIn) && at("/auth")
                     && activateByKeys(app, texts.hubSettings) && at("/settings"),
                 app.lastState().dump() + app.output());

        QVERIFY2(switchTo(app, other, language), app.lastState().dump().constData());
        expectRowInViewAndWalkable(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(switchTo(app, language, other), app.lastState().dump().constData());
        expectRowInViewAndWalkable(app);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SettingsLanguageTest)
#include "tst_settings_language.moc"

// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QtTest>
#include <algorithm>

using namespace zel::test;

namespace {

// Explore on the tab, with a result that names the title first.
bool showsTab(const AppState &state, const QString &tab, const QString &title)
{
    const QJsonArray texts = state.json.value("texts").toArray();
    return state.location().startsWith(u"/explore?") && state.location().contains(QStringLiteral("tab=") + tab)
           && std::any_of(texts.cbegin(), texts.cend(), [&](const QJsonValue &text) {
                  return text.toString().startsWith(title + u',');
              });
}

}

// A search in the sample catalogue lands on the tab of the suggestion chosen; a query
// alone on the user's own results or on songs.
class SearchTabChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // Explore, "neon" typed, Down to the series' suggestion, Return: the Series tab
    // shows it, from the landing and again from songs that another search found.
    void aSuggestionOpensItsOwnTab()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app), app.lastState().dump() + app.output());
        const QString series = QStringLiteral("Neon Tide");
        // The field keeps the last query: emptied before the next.
        const auto typeAfresh = [&app](const QString &text) {
            QVERIFY2(walkTo(app, Control::named("explore:search")), app.lastState().dump().constData());
            app.press({"End"});
            for (int i = 0; i < 12; ++i)
                app.press({"Backspace"});
            app.type(text);
        };
        QVERIFY2(activateByKeys(app, shownTexts(app).navExplore), app.lastState().dump().constData());
        for (const bool afterSongs : {false, true}) {
            if (afterSongs) {
                app.open(QStringLiteral("/explore?tab=tracks&q=tehran"));
                QVERIFY2(app.waitFor([](const AppState &state) { return showsTab(state, "tracks", "Tehran Nights"); }),
                         app.lastState().dump().constData());
            }
            typeAfresh(QStringLiteral("neon"));
            // The series' suggestion, once it shows under the field.
            const QString suggestion = QStringLiteral("1:series:sr1");
            QVERIFY2(app.waitFor([&](const AppState &) { return !app.find({{"name", suggestion}}).found().isEmpty(); }),
                     app.lastState().dump().constData());
            QVERIFY2(app.pressUntil("Down", [&](const AppState &state) { return focusIs(state, suggestion); }, 4),
                     app.lastState().dump().constData());
            app.press({"Return"});
            QVERIFY2(app.waitFor([&](const AppState &state) { return showsTab(state, "series", series); }),
                     app.lastState().dump().constData());
        }
        QCOMPARE(app.terminate(), 0);
    }

    // A link with a query and no tab opens, for a signed-in user, the "You" tab when the
    // user's own results number three or more ("harbor": three titles), else songs, even
    // when they have none ("caravan": a film only): one probe, never a walk over the tabs.
    void aLinkOpensYouOrSongs()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app), app.lastState().dump() + app.output());
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.location().startsWith(u"/login"); }),
                 app.lastState().dump().constData());
        app.open(QStringLiteral("/explore?q=harbor"));
        QVERIFY2(app.waitFor([](const AppState &state) { return showsTab(state, "you", "Silent Harbor"); }),
                 app.lastState().dump().constData());
        app.open(QStringLiteral("/explore?q=caravan"));
        const QString none = shownTexts(app).exploreNoResultsTitle.toString();
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == QStringLiteral("/explore?tab=tracks&q=caravan") && state.shows(none);
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SearchTabChoiceTest)
#include "tst_search_tab_choice.moc"

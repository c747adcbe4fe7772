// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "Screenshots.h"
#include "ScriptedSearch.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QJsonObject>
#include <QtTest>

using namespace zel::test;

namespace {

const QString kNightDrive = QStringLiteral("Night Drive");
const QString kNightTrain = QStringLiteral("Night Train");
// The suggestion rows are named by type (1: a title), kind and id.
const QString kNeonTide = QStringLiteral("1:series:sr1");
const QString kStarlightStation = QStringLiteral("1:series:sr4");

bool suggestionOffered(WholeApp &app, const QString &row) { return !app.find({{"name", row}}).found().isEmpty(); }

QJsonArray searchCatalogue()
{
    return {QJsonObject{{"id", "t1"}, {"title", kNightDrive}, {"content_type", "song"}},
            QJsonObject{{"id", "t4"}, {"title", kNightTrain}, {"content_type", "song"}},
            QJsonObject{{"id", "m1"}, {"title", "Harbour Lights"}, {"content_type", "movie"}}};
}

}

class ExploreSearchTest : public QObject {
    Q_OBJECT

private slots:
    // A signed-in user searches in Explore: the first search probes the "You" tab, settles
    // on songs and shows them; a result's page opens, and Escape comes back to the results.
    void searchOpenAResultAndComeBack_data() { addLanguageRows(); }
    void searchOpenAResultAndComeBack()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        serveSearch(service, searchCatalogue());
        WholeApp app(service);
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.shows(ScriptedService::homeRailTitle) || state.shows(ScriptedService::persianHomeRailTitle);
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());

        QVERIFY2(searchInExplore(app, "night"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.location().contains("tab=tracks") && state.shows(kNightDrive) && state.shows(kNightTrain);
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(std::any_of(service.server().requests().cbegin(), service.server().requests().cend(),
                             [](const RecordedRequest &request) { return isYouTabProbe(request.target); }),
                 service.requestLog().constData());
        const QString results = app.lastState().location();

        QVERIFY2(activateByKeys(app, kNightDrive), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location().startsWith("/track/t1"); }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == results && state.shows(kNightDrive) && state.shows(kNightTrain);
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }


    // The sample catalogue's suggestions follow the watching profile's level as its home
    // does: the kids profile typing "neon" is not offered "Neon Tide", which is rated
    // above it, and what it is offered opens.
    void kidsAreOfferedOnlyWhatTheyMayOpen_data() { addLanguageRows(); }
    void kidsAreOfferedOnlyWhatTheyMayOpen()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(signInToSampleByKeys(app), app.lastState().dump().constData());
        QVERIFY2(chooseProfileByKeys(app, QStringLiteral("Kids"))
                     && app.waitFor([](const AppState &state) { return state.location() == "/profile/p3"; }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.navExplore) && walkTo(app, Control::named("explore:search")),
                 app.lastState().dump().constData());

        // "on" offers the kids "Starlight Station" (as it would "Neon Tide" to an adult).
        app.type(QStringLiteral("on"));
        QVERIFY2(app.waitFor([&](const AppState &) { return suggestionOffered(app, kStarlightStation); }),
                 app.lastState().dump().constData());
        QVERIFY2(!suggestionOffered(app, kNeonTide), app.lastState().dump().constData());

        // "neon": the answer replaces the list, and "Neon Tide" is not in it.
        app.press({"Home"});
        app.type(QStringLiteral("ne"));
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.focus().value("text").toString() == QLatin1String("neon")
                            && !suggestionOffered(app, kStarlightStation);
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(!suggestionOffered(app, kNeonTide) && !namesTitle(app.state(), QStringLiteral("Neon Tide")),
                 app.lastState().dump().constData());

        // Back to "on": what is offered opens.
        app.press({"Home", "Delete", "Delete"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.focus().value("text").toString() == QLatin1String("on") && suggestionOffered(app, kStarlightStation);
                 }),
                 app.lastState().dump().constData());
        // A title offered searches for it; its result opens its page.
        QVERIFY2(activate(app, Control::named(kStarlightStation))
                     && app.waitFor([](const AppState &state) {
                            return state.location().contains(QLatin1String("q=Starlight+Station")) && state.settled();
                        })
                     && activate(app, Control::startingWith(QStringLiteral("Starlight Station") + texts.detailListSeparator))
                     && app.waitFor([](const AppState &state) { return state.location() == "/series/sr4"; }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ExploreSearchTest)
#include "tst_explore_search.moc"

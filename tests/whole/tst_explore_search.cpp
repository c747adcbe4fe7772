// test-needs: session-bus display
#include "Screenshots.h"
#include "ScriptedSearch.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

namespace {

const QString kNightDrive = QStringLiteral("Night Drive");
const QString kNightTrain = QStringLiteral("Night Train");

// Of the three titles only the two songs contain "night", the word the test searches for; the film
// "Harbour Lights" does not.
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
        // The catalogue is in place before the app starts, so no request of the app's can come
        // ahead of it.
        serveSearch(service, searchCatalogue());
        WholeApp app(service);
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());
        // Either language's rail title will do, as this one wait serves every language row;
        // sign-in begins only once home shows its content.
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.shows(ScriptedService::homeRailTitle) || state.shows(ScriptedService::persianHomeRailTitle);
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());

        QVERIFY2(searchInExplore(app, "night"), app.lastState().dump().constData());
        // The tab in the address and both songs must hold in the same state, since an address
        // alone would not prove that the results were drawn.
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.location().contains("tab=tracks") && state.shows(kNightDrive) && state.shows(kNightTrain);
                 }),
                 app.lastState().dump() + service.requestLog());
        // The probe is looked for in the service's requests because the address has moved on to
        // the tracks tab by now.
        QVERIFY2(std::any_of(service.server().requests().cbegin(), service.server().requests().cend(),
                             [](const RecordedRequest &request) { return isYouTabProbe(request.target); }),
                 service.requestLog().constData());
        // Kept before a result is opened, so that the return is compared with the whole address
        // and not just its tab.
        const QString results = app.lastState().location();

        QVERIFY2(activateByKeys(app, kNightDrive), app.lastState().dump().constData());
        // "t1" is the id searchCatalogue() gives Night Drive; matching the start lets the address
        // carry more after it.
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location().startsWith("/track/t1"); }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        // Escape must restore the same address and both songs together, so coming back to an empty
        // results page would fail here.
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location() == results && state.shows(kNightDrive) && state.shows(kNightTrain);
                 }),
                 app.lastState().dump() + service.requestLog());
        // The exit code is checked too, so a run that passes every step but ends badly still
        // fails.
        QCOMPARE(app.terminate(), 0);
    }

};

QTEST_MAIN(ExploreSearchTest)
#include "tst_explore_search.moc"

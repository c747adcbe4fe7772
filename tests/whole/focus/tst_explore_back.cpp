// test-needs: session-bus display
#include "ScriptedSearch.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

namespace {

const QString kNightDrive = QStringLiteral("Night Drive");
const QString kNightTrain = QStringLiteral("Night Train");

int searchesFor(const ScriptedService &service, const QString &query)
{
    const QByteArray asked = "q=" + QUrl::toPercentEncoding(query);
    return int(std::count_if(service.server().requests().cbegin(), service.server().requests().cend(),
                             [&](const RecordedRequest &request) {
                                 return request.target.startsWith("/search?") && request.target.contains(asked)
                                        && !isYouTabProbe(request.target);
                             }));
}

// The full player shows the item loaded. Played again while it is the current item, it
// first shows a loading body; a key aimed at that body's controls is refused once the
// loaded body has taken the focus.
bool playerShowsNightDrive(const AppState &state)
{
    return state.playback().value("open").toBool() && state.playback().value("item").toString() == "t1"
           && state.playback().value("pending").toString().isEmpty();
}

}

class ExploreBackTest : public QObject {
    Q_OBJECT

private slots:
    // A result played from Explore and its player closed; the result's page opened,
    // played from there, the player closed with the back key and the page left with
    // Escape: Explore searches again and shows the results.
    void resultsComeBackAfterThePlayerAndATitlePage()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        serveSearch(service, {QJsonObject{{"id", "t1"}, {"title", kNightDrive}, {"content_type", "song"}},
                              QJsonObject{{"id", "t4"}, {"title", kNightTrain}, {"content_type", "song"}}});
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());
        const auto showsResults = [](const AppState &state) {
            return state.location().startsWith("/explore?") && state.shows(kNightDrive) && state.shows(kNightTrain);
        };
        QVERIFY2(searchInExplore(app, "night"), app.lastState().dump().constData());
        QVERIFY2(app.waitFor(showsResults), app.lastState().dump() + service.requestLog());

        QVERIFY2(activateByKeys(app, "Play " + kNightDrive), app.lastState().dump().constData());
        QVERIFY2(app.waitFor(playerShowsNightDrive), app.lastState().dump() + service.requestLog());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());

        QVERIFY2(activateByKeys(app, kNightDrive), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.location().startsWith("/track/t1") && focusIs(state, "detail-action:play");
                 }),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor(playerShowsNightDrive), app.lastState().dump() + service.requestLog());
        const int searches = searchesFor(service, "night");
        // The desktop's back key closes the player like Escape, and nothing behind it moves.
        app.press({"Alt+Left"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return !state.playback().value("open").toBool() && state.location() == "/track/t1"
                            && focusIs(state, "detail-action:play");
                 }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return searchesFor(service, "night") > searches && showsResults(state); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ExploreBackTest)
#include "tst_explore_back.moc"

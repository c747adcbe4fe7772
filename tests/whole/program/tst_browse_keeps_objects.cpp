// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedCatalogue.h"
#include "ScriptedSearch.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

// Pages, sheets and players built on the way are gone again once they close: browsing
// the same way again and again leaves the application with no more objects than the
// first time.
class BrowseKeepsObjectsTest : public QObject {
    Q_OBJECT

private slots:
    void browsingRoundsLeaveNoObjectsBehind()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &result = ScriptedCatalogue::albumSongs[0];
        serveSearch(service, {QJsonObject{{"id", result.id}, {"title", result.name}, {"content_type", "song"}}});
        WholeApp app(service);
        app.countObjects();
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog());

        // Home, a title's page from its rail, an Explore search and a result's page, the
        // Library, and back home.
        const auto browse = [&] {
            return goToSection(app, "Home", "/") && openTitleFromHome(app, ScriptedCatalogue::song)
                   && !app.press({"Escape"}).json.isEmpty()
                   && app.waitFor([](const AppState &state) { return state.location() == "/"; })
                   && openSearchResultAndReturn(app, "tide", result.name) && goToSection(app, "Library", "/library")
                   && goToSection(app, "Home", "/")
                   && app.waitFor([](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); });
        };
        QVERIFY2(browse(), app.lastState().dump().constData());
        // The first round builds what stays for the session (each section's first visit).
        QVERIFY2(browse(), app.lastState().dump().constData());
        const int afterSecond = app.state().liveObjects();
        QVERIFY(afterSecond > 0);
        for (int round = 0; round < 4; ++round)
            QVERIFY2(browse(), app.lastState().dump().constData());
        // Pages retired on the way are deleted once the event loop comes round again.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.liveObjects() <= afterSecond; }),
                 qPrintable(QStringLiteral("objects after the second round %1, after the sixth %2")
                                .arg(afterSecond)
                                .arg(app.lastState().liveObjects())));
    }
};

QTEST_GUILESS_MAIN(BrowseKeepsObjectsTest)
#include "tst_browse_keeps_objects.moc"

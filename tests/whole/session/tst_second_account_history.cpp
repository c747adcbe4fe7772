// test-needs: session-bus display
// test-runs: row by row
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedCatalogue.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QJsonArray>
#include <algorithm>
#include <QtTest>

using namespace zel::test;

namespace {

const CatalogueTitle &kFilm = ScriptedCatalogue::movie;

// Whether any visible text starts so (a card reads its action first, then its title).
bool showsStartingWith(const AppState &state, const QString &start)
{
    const QJsonArray texts = state.json.value(QLatin1String("texts")).toArray();
    return std::any_of(texts.begin(), texts.end(), [&](const QJsonValue &text) { return text.toString().startsWith(start); });
}

}

// Two accounts on one computer, each with a profile "p1": the second finds nothing the
// first watched.
class SecondAccountHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // The premium account plays a film for a few seconds and signs out; the free account
    // signs in on the same computer: its home offers nothing to resume, and the film's
    // page offers to play it from the start.
    void theNextAccountFindsNothingToResume_data() { addLanguageRows(); }
    void theNextAccountFindsNothingToResume()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(openTitleFromHome(app, kFilm), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        // Past the first heartbeat, which records the position in the history.
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, kFilm.id, 11000); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3),
                 app.lastState().dump().constData());
        // The first account's own page, opened again, offers to resume.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, kFilm)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.detailResume); }),
                 app.lastState().dump().constData());

        QVERIFY2(activateByKeys(app, texts.navProfile)
                     && app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.hubSignOut)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.hubSignOutTitle); }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.hubSignOutConfirm) && app.waitFor([&](const AppState &state) {
                     return state.location() == "/" && service.server().count("/auth/logout") == 1;
                 }),
                 app.lastState().dump() + service.requestLog());

        service.setUserId(QStringLiteral("u-2"));
        service.setAccountFields({{"has_premium", false}, {"trial_eligible", false}});
        QVERIFY2(signInAndReturnHome(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.settled()
                            && (state.shows(ScriptedService::homeRailTitle) || state.shows(ScriptedService::persianHomeRailTitle));
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(!showsStartingWith(app.lastState(), texts.homeResumePrefix), app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, kFilm), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.settled() && state.shows(texts.detailPlayNow); }),
                 app.lastState().dump().constData());
        QVERIFY2(!app.lastState().shows(texts.detailResume), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SecondAccountHistoryTest)
#include "tst_second_account_history.moc"

// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;
using zel::AppLocalizations;

namespace {

const CatalogueTitle &film = ScriptedCatalogue::premiumMovie;
const CatalogueTitle &album = ScriptedCatalogue::album;

QByteArray mediaPath(const CatalogueTitle &title) { return "/media/" + title.id.toUtf8(); }

RecordedRequest lastRequestTo(const ScriptedService &service, const QByteArray &path)
{
    const QList<RecordedRequest> &requests = service.server().requests();
    const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                   [&path](const RecordedRequest &request) { return request.path() == path; });
    return last == requests.rend() ? RecordedRequest{} : *last;
}

}

class RefreshRaceTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aPageAndAPremiumDownloadRenewTheSessionOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }
    // A premium member's downloaded film asks the service to confirm the session before
    // it plays, and the service is slow to renew it; meanwhile the member opens a page,
    // which meets its expired token. The service turns a refresh token over, so both wait
    // for the one renewal: the member stays signed in, the page loads with the new token
    // and the film plays.
    void aPageAndAPremiumDownloadRenewTheSessionOnce()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language) && openTitleFromHome(app, film)
                     && downloadFromTitlePage(app, film) && waitForDownloadedFile(app, QStringLiteral("*.mp4")),
                 app.lastState().dump() + service.requestLog() + app.output());
        // The next start restores the session without asking the service.
        QCOMPARE(app.terminate(), 0);
        QVERIFY2(startAtTitlePage(app, film, language), app.lastState().dump() + service.requestLog() + app.output());

        service.expireAccessTokens();
        service.holdRefreshAnswers(true);
        app.pressAndGlance({QStringLiteral("Return")});
        QVERIFY2(app.watchFor([&](const AppState &) { return service.server().count("/auth/refresh") == 1; }),
                 app.lastState().dump() + service.requestLog());
        const qsizetype albumAsked = service.server().count(mediaPath(album));
        app.openAndGlance(QStringLiteral("/album/") + album.id);
        QVERIFY2(app.watchFor([&](const AppState &) { return service.server().count(mediaPath(album)) > albumAsked; }),
                 app.lastState().dump() + service.requestLog());
        service.server().releaseHeld();
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(app.watchFor([&](const AppState &state) {
                     return state.shows(texts.authSessionEndedToast)
                            || service.server().count(mediaPath(album)) > albumAsked + 1;
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(!app.lastState().shows(texts.authSessionEndedToast), service.requestLog().constData());
        QCOMPARE(service.server().count("/auth/refresh"), 1);
        QCOMPARE(service.refreshCount(), 1);
        // The page asked again as the member, with the renewed token.
        QCOMPARE(lastRequestTo(service, mediaPath(album)).header("Authorization"), QByteArray("Bearer access-2"));
        // Home again and on to the film's page, the film plays: the confirmed session holds.
        QVERIFY2(app.pressUntil(QStringLiteral("Escape"),
                                [](const AppState &state) { return state.location() == QLatin1String("/"); }, 4)
                     && openTitleFromHome(app, film),
                 app.lastState().dump().constData());
        app.press({QStringLiteral("Return")});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, film.id, 1500); }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(service.server().count("/auth/refresh"), 1);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(RefreshRaceTest)
#include "tst_refresh_race.moc"

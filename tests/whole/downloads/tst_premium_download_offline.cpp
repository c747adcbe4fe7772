// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

namespace {

const CatalogueTitle &film = ScriptedCatalogue::premiumMovie;

// A premium member signs in and downloads a premium film without playing anything; then
// the service goes out of reach while the app runs, until the app says it is offline.
bool downloadThenLoseTheService(WholeApp &app, ScriptedService &service, const QString &language)
{
    service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
    if (!startSignedInAtHome(app, service, language) || !openTitleFromHome(app, film)
        || !downloadFromTitlePage(app, film) || !waitForDownloadedFile(app, QStringLiteral("*.mp4")))
        return false;
    service.server().stop();
    const QString offline = shownTexts(app).offlineIndicatorLabel;
    return app.waitFor([&](const AppState &state) { return state.shows(offline); }, std::chrono::seconds(75));
}

// From the downloads page, opens the film's page and presses its Play button.
bool playTheDownload(WholeApp &app)
{
    if (!openDownloadsByKeys(app) || !walkTo(app, Control::named("download-" + film.id)))
        return false;
    app.press({"Return"});
    if (!app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }))
        return false;
    app.press({"Return"});
    return true;
}

bool playsOrIsRefused(const AppState &state)
{
    return playsPast(state, film.id, 1500) || state.location() == "/premium";
}

}

class PremiumDownloadOfflineTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aPremiumDownloadAfterTheNetworkWent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("backOnline");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s, offline", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s, back online after premium ended", language) << QString::fromLatin1(language) << true;
        }
    }
    // Offline, the film plays from its file: the service said at sign-in that the member
    // holds premium. Premium may end on the service meanwhile: once the service is back,
    // the film does not play on what the app knew before. It asks the service, which says
    // premium has ended, and the member is offered premium instead.
    void aPremiumDownloadAfterTheNetworkWent()
    {
        QFETCH(QString, language);
        QFETCH(bool, backOnline);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadThenLoseTheService(app, service, language),
                 app.lastState().dump() + service.requestLog() + app.output());
        if (backOnline) {
            service.setAccountFields({{"has_premium", false}, {"trial_eligible", false}});
            QVERIFY(service.server().start());
            const QString offline = shownTexts(app).offlineIndicatorLabel;
            QVERIFY2(app.waitFor([&](const AppState &state) { return !state.shows(offline); }, std::chrono::seconds(45)),
                     app.lastState().dump().constData());
        }
        const int refreshesBefore = service.refreshCount();
        QVERIFY2(playTheDownload(app), app.lastState().dump().constData());
        QVERIFY2(app.waitFor(playsOrIsRefused), app.lastState().dump() + app.output());
        QVERIFY2((app.lastState().location() == "/premium") == backOnline, app.lastState().dump() + service.requestLog());
        if (backOnline)
            QVERIFY2(service.refreshCount() > refreshesBefore, service.requestLog().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PremiumDownloadOfflineTest)
#include "tst_premium_download_offline.moc"

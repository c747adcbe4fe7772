// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QDeadlineTimer>
#include <QtTest>

using namespace zel::test;

class StaleResumeTest : public QObject {
    Q_OBJECT

private slots:
    // A film is paused by keys on a manifest that has gone stale, and its address is
    // withdrawn meanwhile. Resumed by keys, it asks for a fresh manifest and plays on
    // from the new address, past the paused point, without touching the withdrawn one.
    void aFilmResumedOnAStaleManifestPlaysOnFromAFreshOne_data() { addLanguageRows(); }
    void aFilmResumedOnAStaleManifestPlaysOnFromAFreshOne()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        // The app counts a manifest stale from 30 s before its expiry: this one some seconds
        // after it is given, time enough to open the film and play two seconds of it even
        // on a busy machine (a second was not: the film opened on a manifest already stale).
        constexpr std::chrono::seconds freshFor(8);
        catalogue.setManifestLifetime(movie.id, std::chrono::seconds(30) + freshFor);
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie, language), app.lastState().dump() + service.requestLog() + app.output());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, movie.id, 2000); }),
                 app.lastState().dump() + service.requestLog());
        // The manifest was given before now, so it is stale by the app's clock once this runs out.
        const QDeadlineTimer stale(freshFor);
        QCOMPARE(catalogue.manifestRequests(movie.id), 1);

        QVERIFY2(focusPlayPauseInFilm(app), app.lastState().dump());
        QVERIFY2(playOrPauseByKeys(app, false), app.lastState().dump());
        const qint64 pausedAt = app.lastState().playback().value("position_ms").toInteger();
        catalogue.revokeAddresses(movie.id);
        // Staleness is a matter of the clock alone: the test lets it pass, the film paused.
        QTest::qWait(int(stale.remainingTime()));

        QVERIFY2(playOrPauseByKeys(app, true), app.lastState().dump());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return catalogue.mediaAddressesAsked(movie.id).size() == 2 && playsPast(state, movie.id, pausedAt + 3000);
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(catalogue.manifestRequests(movie.id), 2);
        QCOMPARE(catalogue.refusedMediaRequests(), 0);
        QVERIFY(!app.lastState().shows(shownTexts(app).playbackErrorLoadFailed));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(StaleResumeTest)
#include "tst_stale_resume.moc"

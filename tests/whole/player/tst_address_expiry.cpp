// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class AddressExpiryTest : public QObject {
    Q_OBJECT

private slots:
    // The film's signed address runs out while it plays: the link drops and the address
    // is refused from then on. The app asks the service for a fresh manifest and the film
    // plays on from the new address, past the point where the first one ended.
    void aFilmWhoseAddressExpiresMidPlayPlaysOn()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie), app.lastState().dump() + service.requestLog() + app.output());
        catalogue.expireMidPlay(movie.id);
        app.press({"Return"});
        // The first address carried the film's first third, 10 of its 30 s.
        QVERIFY2(app.waitFor(
                     [&](const AppState &state) {
                         const QJsonObject playback = state.playback();
                         return catalogue.mediaAddressesAsked(movie.id).size() == 2
                                && playback.value("item").toString() == movie.id && playback.value("playing").toBool()
                                && playback.value("position_ms").toInteger() >= 12000;
                     },
                     std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(catalogue.manifestRequests(movie.id), 2);
        QVERIFY2(catalogue.refusedMediaRequests() <= 1, service.requestLog().constData());
        QVERIFY(!app.lastState().shows("Couldn't play this item — try again."));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(AddressExpiryTest)
#include "tst_address_expiry.moc"

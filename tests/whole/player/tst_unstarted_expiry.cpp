// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QJsonDocument>
#include <QtTest>

using namespace zel::test;

class UnstartedExpiryTest : public QObject {
    Q_OBJECT

private slots:
    // The film's signed address runs out while its first answer is still on the way: that
    // answer comes after all, with the film's index but none of its pictures, and every
    // further range of the address is refused. The app asks for a fresh manifest, as for
    // an address refused mid-play, and the film plays from the new address; it never
    // reports a position the film did not reach (libmpv jumps to the last frame of a
    // source that ended without one).
    void aFilmWhoseAddressExpiresBeforeItsFirstPicturePlaysFromAFreshOne()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        catalogue.holdNextMedia(movie.id);
        catalogue.dropBeforeMediaData(movie.id);
        WholeApp app(service);
        QVERIFY2(startAtTitlePage(app, movie), app.lastState().dump() + service.requestLog() + app.output());
        app.press({"Return"});
        QTRY_VERIFY2_WITH_TIMEOUT(service.server().heldCount() == 1, service.requestLog().constData(), 60000);
        catalogue.revokeAddresses(movie.id);
        service.server().releaseHeld();

        QVERIFY2(app.waitFor(
                     [&](const AppState &state) {
                         return catalogue.mediaAddressesAsked(movie.id).size() == 2 && playsPast(state, movie.id, 3000);
                     },
                     std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(catalogue.manifestRequests(movie.id), 2);
        QVERIFY(catalogue.refusedMediaRequests() >= 1);
        QVERIFY(!app.lastState().shows("Couldn't play this item — try again."));
        const qint64 reached = app.lastState().playback().value("position_ms").toInteger();
        for (const RecordedRequest &request : service.server().requests()) {
            if (!request.path().endsWith("/progress"))
                continue;
            const qint64 position = QJsonDocument::fromJson(request.body).object().value("position_ms").toInteger();
            QVERIFY2(position <= reached, request.body.constData());
        }
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(UnstartedExpiryTest)
#include "tst_unstarted_expiry.moc"

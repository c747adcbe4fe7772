// test-needs: session-bus display
// test-runs: long, 2 rows a part
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

namespace {

// A link that carries the film a quarter faster than it plays.
constexpr double kALittleFasterThanTheFilm = 1.25;

}

class StreamLimitTest : public QObject {
    Q_OBJECT

    // The stream-limit refusal shows, and the player it would have opened is closed.
    static void expectRefusedAndClosed(WholeApp &app, ScriptedService &service)
    {
        const QString refusal = QStringLiteral(
            "Too many devices are streaming on your account right now. Stop playback elsewhere and try again.");
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(refusal); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());
    }

private slots:
    // A song that cannot play leaves its error in the player; then the service refuses a
    // film at Play because too many devices stream on the account. The refusal is told,
    // the player it opened closes, and the song's error is nowhere to be seen.
    void aRefusalAtPlayClosesThePlayerWithoutAnEarlierError()
    {
        const QString loadFailed = QStringLiteral("Couldn't play this item — try again.");
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());

        catalogue.withholdMedia(ScriptedCatalogue::song.id);
        QVERIFY2(openTitleFromHome(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(loadFailed); }, std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/"; }), app.lastState().dump().constData());

        QVERIFY2(openTitleFromHome(app, ScriptedCatalogue::movie), app.lastState().dump() + service.requestLog());
        catalogue.setStreamLimitReached(true);
        app.press({"Return"});
        expectRefusedAndClosed(app, service);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!app.lastState().location().contains("player="), app.lastState().dump().constData());
        QVERIFY2(!app.lastState().shows(loadFailed), app.lastState().dump().constData());
        QCOMPARE(catalogue.manifestRequests(ScriptedCatalogue::movie.id), 1);
        QVERIFY(catalogue.mediaAddressesAsked(ScriptedCatalogue::movie.id).isEmpty());
        QCOMPARE(app.terminate(), 0);
    }

    // The film's own address has run out when the service refuses its manifest because
    // too many devices stream: after the refusal nothing more of the film is asked for,
    // while a song played next runs well past the time its retries would have taken.
    void nothingOfARefusedFilmIsAskedForAfterTheRefusal()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        catalogue.revokeAddresses(movie.id);
        catalogue.setStreamLimitReached(true);
        app.press({"Return"});
        expectRefusedAndClosed(app, service);
        if (QTest::currentTestFailed())
            return;
        const int refusedAtRefusal = catalogue.refusedMediaRequests();
        QVERIFY2(refusedAtRefusal <= 1, service.requestLog().constData());
        catalogue.setStreamLimitReached(false);

        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/"; }), app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        // Three reloads, each two seconds after a failure, with room to spare.
        const qint64 pastRetries = 8000;
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, ScriptedCatalogue::song.id, pastRetries); },
                             std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(catalogue.refusedMediaRequests() == refusedAtRefusal, service.requestLog().constData());
        QCOMPARE(app.terminate(), 0);
    }

    // The film plays when its signed address runs out (its read is refused when it asks
    // on), and the service, asked for a fresh manifest, refuses it because too many
    // devices stream on the account. The open player tells the refusal in the app's
    // language, not that the film failed.
    void aRefusalWhilePlayingIsToldInThePlayer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("loadFailed");
        QTest::newRow("en") << "en"
                            << QStringLiteral("Too many devices are streaming on your account right now. Stop "
                                              "playback elsewhere and try again.")
                            << QStringLiteral("Couldn't play this item — try again.");
        QTest::newRow("fa") << "fa" << QStringLiteral("در حال حاضر دستگاه‌های زیادی روی حساب شما در حال پخش هستند. پخش را در جای دیگر متوقف کنید و دوباره امتحان کنید.")
                            << QStringLiteral("پخش این مورد ممکن نشد — دوباره امتحان کنید.");
    }
    void aRefusalWhilePlayingIsToldInThePlayer()
    {
        QFETCH(QString, language);
        QFETCH(QString, refusal);
        QFETCH(QString, loadFailed);
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        WholeApp app(service);
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        catalogue.expireMidPlay(movie.id);
        catalogue.setMediaPace(movie.id, kALittleFasterThanTheFilm);
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, movie.id, 1000); },
                             std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog());
        catalogue.setStreamLimitReached(true);
        // The first address carries a third of the film, a little faster than it plays: the
        // fresh manifest is asked for once the film's data have come that far.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(refusal); }, std::chrono::seconds(60)),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(catalogue.manifestRequests(movie.id), 2);
        QVERIFY2(app.lastState().playback().value("open").toBool(), app.lastState().dump().constData());
        QVERIFY2(!app.lastState().shows(loadFailed), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(StreamLimitTest)
#include "tst_stream_limit.moc"

// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel;
using namespace zel::test;

class StreamNetworkLossTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aStalledStreamSaysWhyAndPlaysOnWhenTheNetworkIsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }

    // A streamed film loses the service (every connect refused) after its first second:
    // once the picture has nothing more to show, the player says the app is offline and
    // the film no longer counts as playing (what the media session reports). Once the
    // service is back the film plays on by itself.
    void aStalledStreamSaysWhyAndPlaysOnWhenTheNetworkIsBack()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &film = ScriptedCatalogue::movie;
        // Trickled, so that little of the film is ahead of the picture when the network goes.
        service.catalogue().setSlowMedia(film.id, true);
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, film), app.lastState().dump() + service.requestLog());
        QVERIFY2(activate(app, Control::named("detail-action:play")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, film.id, 1000); }),
                 app.lastState().dump() + app.output());

        service.server().stop();
        const AppLocalizations &texts = shownTexts(app);
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.shows(texts.stateOfflineTitle)
                            && !state.playback().value(QLatin1String("playing")).toBool();
                 },
                             std::chrono::seconds(90)),
                 app.lastState().dump() + app.output());
        const qint64 stalledAt = app.lastState().playback().value(QLatin1String("position_ms")).toInteger();

        QVERIFY(service.server().start());
        // The film moves on past where it stopped, with no key pressed. Its read asks the
        // service again at ffmpeg's next reconnect attempt, up to seven seconds after the
        // last one, so how soon depends on where in those pauses the service came back:
        // the wait is bounded only against a hang.
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, film.id, stalledAt + 500); }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY(!app.lastState().shows(texts.stateOfflineTitle));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(StreamNetworkLossTest)
#include "tst_stream_network_loss.moc"

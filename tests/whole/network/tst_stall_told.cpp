// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "MediaSessionStatus.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QDebug>
#include <QtTest>

#include <optional>

using namespace zel::test;
using zel::AppLocalizations;

namespace {

const CatalogueTitle &kFilm = ScriptedCatalogue::movie;
// A link that carries the film a quarter faster than it plays.
constexpr double kBarelyFasterThanTheFilm = 1.25;

bool waiting(const AppState &state) { return state.picture().value(QLatin1String("waiting")).toBool(); }
bool playing(const AppState &state) { return state.playback().value(QLatin1String("playing")).toBool(); }
qint64 positionMs(const AppState &state) { return state.playback().value(QLatin1String("position_ms")).toInteger(); }

// A request that opens the film anew (a reload) rather than reading on where its body
// was cut: from the first byte, or without a range.
bool opensFromTheStart(const RecordedRequest &request)
{
    const QByteArray range = request.header("Range").trimmed();
    return range.isEmpty() || range == "bytes=0-";
}

}

class StallToldTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aStalledLinkIsToldAsWaiting_data() { addLanguageRows(); }

    // The film's data stop coming while the service still answers: the player shows
    // that it waits and the desktop's media controls no longer read "Playing"; nothing
    // says the app is offline, and once data come again the film plays on from the same
    // answer, asked for nothing anew.
    void aStalledLinkIsToldAsWaiting()
    {
        QFETCH(QString, language);
        ScriptedService service;
        WholeApp app(service);
        QVERIFY(startFilm(app, service, language));
        const AppLocalizations &texts = shownTexts(app);
        const qsizetype mediaAsked = service.catalogue().mediaRequests(kFilm.id).size();

        service.server().setStalled(true);
        QVERIFY2(app.watchFor([](const AppState &state) { return waiting(state); }, std::chrono::seconds(90)),
                 app.lastState().dump() + app.output());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Paused"));
        QVERIFY(!app.lastState().shows(texts.stateOfflineTitle));
        const qint64 stalledAt = positionMs(app.lastState());

        service.server().setStalled(false);
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return playsPast(state, kFilm.id, stalledAt + 500) && !waiting(state);
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Playing"));
        QCOMPARE(service.catalogue().mediaRequests(kFilm.id).size(), mediaAsked);
        QCOMPARE(app.terminate(), 0);
    }

    void aLostServiceIsToldBeforeAnythingIsRetried_data() { addLanguageRows(); }

    // The network between the app and the service goes while a film streams over a link
    // barely faster than the film plays: once the picture has run out of data the player
    // says the app is offline and the media controls read "Paused", before the service
    // is asked for the film again (no new manifest, no reload from the first byte).
    // Back, the film plays on from where it stopped, its read going on from the byte
    // where the data stopped.
    void aLostServiceIsToldBeforeAnythingIsRetried()
    {
        QFETCH(QString, language);
        ScriptedService service;
        WholeApp app(service);
        QVERIFY(startFilm(app, service, language, kBarelyFasterThanTheFilm));
        const AppLocalizations &texts = shownTexts(app);
        const int manifestsAsked = service.catalogue().manifestRequests(kFilm.id);
        const qsizetype mediaAsked = service.catalogue().mediaRequests(kFilm.id).size();

        service.server().setUnreachable(true);
        QVERIFY2(app.watchFor([&](const AppState &state) { return state.shows(texts.stateOfflineTitle); },
                              std::chrono::seconds(90)),
                 app.lastState().dump() + app.output());
        const AppState told = app.lastState();
        QCOMPARE(service.catalogue().manifestRequests(kFilm.id), manifestsAsked);
        const QList<RecordedRequest> since = service.catalogue().mediaRequests(kFilm.id).mid(mediaAsked);
        for (const RecordedRequest &request : since)
            QVERIFY2(!opensFromTheStart(request), service.requestLog().constData());
        QVERIFY2(!playing(told), told.dump().constData());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Paused"));
        const qint64 stalledAt = positionMs(told);

        service.server().setUnreachable(false);
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return playsPast(state, kFilm.id, stalledAt + 500) && !state.shows(texts.stateOfflineTitle);
                 }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QCOMPARE(mediaSessionStatus(), QStringLiteral("Playing"));
        // Every request since the cut asks for the rest of the film from one byte on, the
        // one where its data stopped: nothing from the first byte, no new manifest.
        QCOMPARE(service.catalogue().manifestRequests(kFilm.id), manifestsAsked);
        const QList<RecordedRequest> after = service.catalogue().mediaRequests(kFilm.id).mid(mediaAsked);
        QVERIFY2(!after.isEmpty(), service.requestLog().constData());
        const QByteArray readOn = after.first().header("Range").trimmed();
        QVERIFY2(readOn.startsWith("bytes=") && !opensFromTheStart(after.first()), readOn.constData());
        for (const RecordedRequest &request : after)
            QCOMPARE(request.header("Range").trimmed(), readOn);
        QCOMPARE(app.terminate(), 0);
    }

private:
    // Signed in at home in the language, the film streams a piece at a time (little of
    // it is ahead of the picture), at the pace given or else slowly, and has played its
    // first second in the full player.
    static bool startFilm(WholeApp &app, ScriptedService &service, const QString &language,
                          std::optional<double> pace = std::nullopt)
    {
        if (pace)
            service.catalogue().setMediaPace(kFilm.id, *pace);
        else
            service.catalogue().setSlowMedia(kFilm.id, true);
        const bool started = service.isReady() && startSignedInAtHome(app, service, language)
                             && openTitleFromHome(app, kFilm)
                             && activate(app, Control::named("detail-action:play"))
                             && app.waitFor([&](const AppState &state) { return playsPast(state, kFilm.id, 1000); });
        if (!started)
            qWarning().noquote() << app.lastState().dump() << service.requestLog() << app.output();
        return started && mediaSessionStatus() == QLatin1String("Playing");
    }
};

QTEST_GUILESS_MAIN(StallToldTest)
#include "tst_stall_told.moc"

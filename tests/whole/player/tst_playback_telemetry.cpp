// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zel::test;

namespace {

using Parameters = QMap<QString, QString>;

// The "playback_started" events the program logged, each as its parameters, oldest
// first (the desktop has no analytics backend: its debug log shows the events as
// "zel.analytics: playback_started QList(std::pair(content_type,QVariant(QString, movie)), ...)").
QList<Parameters> playbackStartedEvents(const WholeApp &app)
{
    static const QRegularExpression parameter(QStringLiteral(R"(std::pair\((\w+),QVariant\(\w+, ([^)]*)\)\))"));
    QList<Parameters> events;
    for (const QByteArray &line : app.output().split('\n')) {
        if (!line.startsWith("zel.analytics: playback_started "))
            continue;
        Parameters parameters;
        for (const QRegularExpressionMatch &match : parameter.globalMatch(QString::fromUtf8(line)))
            parameters.insert(match.captured(1), match.captured(2));
        events << parameters;
    }
    return events;
}

bool plays(const AppState &state, const QString &itemId)
{
    const QJsonObject playback = state.playback();
    return playback.value("item").toString() == itemId && playback.value("playing").toBool()
           && playback.value("position_ms").toInteger() > 0;
}

}

class PlaybackTelemetryTest : public QObject {
    Q_OBJECT

private slots:
    // A film, then a song: each measured start is one "playback_started" event with its
    // content type and whether it was the process's first, and the crash reports carry
    // the kind of what was started last and the player's phase as it changes.
    void aFilmAndASongReportTheirStartsAndKinds()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zel.analytics.debug=true"));
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        QVERIFY2(startAtTitlePage(app, movie), app.lastState().dump() + service.requestLog() + app.output());

        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return plays(state, movie.id) && playbackStartedEvents(app).size() == 1;
                 }),
                 app.lastState().dump() + app.output());
        const Parameters film = playbackStartedEvents(app).constFirst();
        QCOMPARE(film.value("content_type"), QStringLiteral("movie"));
        QVERIFY(film.value("latency_ms").toLongLong() > 0); // whole milliseconds of a real start
        QCOMPARE(film.value("cold"), QStringLiteral("1"));
        QCOMPARE(app.lastState().crashKeys().value("media_kind").toString(), QStringLiteral("movie"));
        QCOMPARE(app.lastState().crashKeys().value("playback_phase").toString(), QStringLiteral("playing"));

        // Closing the full player pauses the film.
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.crashKeys().value("playback_phase").toString() == QLatin1String("paused");
                 }),
                 app.lastState().dump().constData());

        // The album's page, as a link opens it (the focus stays on the mini player the
        // film left): its Play starts the first song.
        app.open(QStringLiteral("/album/") + ScriptedCatalogue::album.id);
        QVERIFY2(walkTo(app, Control::named("detail-action:play")), app.lastState().dump().constData());
        const QString song = ScriptedCatalogue::albumSongs[0].id;
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return plays(state, song) && playbackStartedEvents(app).size() == 2;
                 }),
                 app.lastState().dump() + app.output());
        const Parameters second = playbackStartedEvents(app).at(1);
        QCOMPARE(second.value("content_type"), QStringLiteral("song"));
        QVERIFY(second.value("latency_ms").toLongLong() > 0);
        QCOMPARE(second.value("cold"), QStringLiteral("0"));
        QCOMPARE(app.lastState().crashKeys().value("media_kind").toString(), QStringLiteral("song"));
        QCOMPARE(app.lastState().crashKeys().value("playback_phase").toString(), QStringLiteral("playing"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlaybackTelemetryTest)
#include "tst_playback_telemetry.moc"

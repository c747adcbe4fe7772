// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

namespace {

const CatalogueTitle &series = ScriptedCatalogue::series;

// A premium member signs in, opens the series from home and downloads both of its
// episodes from the series page, until both files are whole.
bool downloadBothEpisodes(WholeApp &app, ScriptedService &service, const QString &language)
{
    service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
    service.setHomeFeed(QString(), {{"sections", QJsonArray{QJsonObject{{"id", "series"},
                                                                       {"title", ScriptedService::homeRailTitle},
                                                                       {"items", QJsonArray{ScriptedCatalogue::seriesCard()}}}}}});
    if (!startSignedInAtHome(app, service, language) || !openTitleFromHome(app, series))
        return false;
    for (const CatalogueTitle &episode : ScriptedCatalogue::seriesEpisodes) {
        if (!activate(app, Control::named("episode-download:" + episode.id)))
            return false;
    }
    return app.waitFor(
        [&](const AppState &) {
            return app.finishedDownloads("*.mp4").size() == 2 && app.filesInHome("*.part").isEmpty();
        },
        std::chrono::seconds(90));
}

// The episode whose download is listed first in the series' group on the downloads page.
QString firstListedEpisode(WholeApp &app)
{
    QString first;
    int firstTop = 0;
    for (const CatalogueTitle &episode : ScriptedCatalogue::seriesEpisodes) {
        const QRect tile = shownRect(app, {{"name", "download-" + episode.id}});
        if (tile.isEmpty())
            return QString();
        if (first.isEmpty() || tile.top() < firstTop) {
            first = episode.id;
            firstTop = tile.top();
        }
    }
    return first;
}

}

class SeriesDownloadPlayTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void downFromTheGroupPlaysItsFirstEpisode_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    // On the downloads page the episodes of a series stand under its group's toggle,
    // each a row with its own buttons at the row's end, below the toggle. Down from the
    // toggle enters the first episode's row itself, not its Export, so Return plays the
    // episode from its file.
    void downFromTheGroupPlaysItsFirstEpisode()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadBothEpisodes(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("series-" + series.id + "-toggle")), app.lastState().dump().constData());
        // The toggle shows the app's focus ring, as the rows and chips do.
        QVERIFY2(app.lastState().focusRingShown(), app.lastState().dump().constData());
        const QString episode = firstListedEpisode(app);
        QVERIFY2(!episode.isEmpty(), app.lastState().dump().constData());

        const AppState down = app.press({"Down"});
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, episode, 500);
                 }),
                 "Down from the group's toggle focused " + down.focusName().toUtf8() + "; then\n"
                     + app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SeriesDownloadPlayTest)
#include "tst_series_download_play.moc"

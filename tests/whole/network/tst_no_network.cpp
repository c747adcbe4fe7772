// test-needs: session-bus display
// test-runs: long
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace zel::test;

namespace {

// The start-up log's lines of one configuration event.
QByteArrayList bootstrapEvents(const QByteArray &output, const QByteArray &name)
{
    QByteArrayList lines;
    for (const QByteArray &line : output.split('\n')) {
        if (line.contains("[bootstrap] " + name + " {"))
            lines << line;
    }
    return lines;
}

// The text the focused control shows: on an unavailable control, its name and the reason.
QString shownAs(WholeApp &app, const QString &name)
{
    const QJsonArray found = app.find({{QStringLiteral("name"), name}}).found();
    return found.isEmpty() ? QString() : found.first().toObject().value(QLatin1String("text")).toString();
}

bool downloadsLanded(const WholeApp &app)
{
    return app.finishedDownloads(QStringLiteral("*.ogg")).size() == 1
           && app.finishedDownloads(QStringLiteral("*.mp4")).size() == 1
           && app.filesInHome(QStringLiteral("*.part")).isEmpty();
}

}

class NoNetworkTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void downloadsPlayWithTheNetworkGone_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }

    // A song and a film downloaded while the network was there; then the machine has no
    // network at all (every connect fails at once). Start-up sees that as no network,
    // offers to go on offline once the configuration host has had its three attempts,
    // and opens home at once; both downloads open and play from the downloads page and
    // from Library's Downloaded, on pages that mark what needs the service.
    void downloadsPlayWithTheNetworkGone()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle titles[] = {ScriptedCatalogue::song, ScriptedCatalogue::movie};
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        for (const CatalogueTitle &title : titles) {
            QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                     app.lastState().dump().constData());
            QVERIFY2(openTitleFromHome(app, title), app.lastState().dump() + service.requestLog());
            QVERIFY2(downloadFromTitlePage(app, title), app.lastState().dump() + service.requestLog());
        }
        QVERIFY2(app.waitFor([&](const AppState &) { return downloadsLanded(app); }, std::chrono::seconds(60)),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        QCOMPARE(app.terminate(), 0);

        service.server().stop();
        app.setNetworkGone(true);
        const qsizetype logBefore = app.output().size();
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        QVERIFY2(app.start(), app.output().constData());
        const QString continueOffline = shownTexts(app).gateContinueOffline;
        // Three attempts on the one host, a pause of the schedule apart: the offer comes
        // after those pauses, not after three request time-outs besides.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(continueOffline); }, std::chrono::seconds(45)),
                 app.lastState().dump() + app.output().mid(logBefore));
        qInfo("\"Continue offline\" shown %lld ms after launch", qlonglong(sinceLaunch.elapsed()));
        const QByteArray startLog = app.output().mid(logBefore);
        const QByteArrayList failures =
            bootstrapEvents(startLog, "bootstrap_retry") + bootstrapEvents(startLog, "bootstrap_domain_failed");
        QCOMPARE(bootstrapEvents(startLog, "bootstrap_domain_attempt").size(), 3);
        QCOMPARE(failures.size(), 3);
        for (const QByteArray &failure : failures)
            QVERIFY2(failure.contains("error_type=noNetwork"), failure.constData());

        QVERIFY2(activateByKeys(app, continueOffline), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump().constData());
        // The service has been probed twice in vain, half a minute apart.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(shownTexts(app).offlineIndicatorLabel); },
                             std::chrono::seconds(45)),
                 app.lastState().dump().constData());
        const AppLocalizations &texts = shownTexts(app);
        // What needs the service (a like, My List, a download) is marked unavailable on
        // the page, where the download itself plays.
        const QString unavailableSave[] = {texts.detailOfflineUnavailableAction(texts.detailLike),
                                           texts.detailOfflineUnavailableAction(texts.detailAddToMyList)};
        const auto playFromFocusedEntry = [&](const CatalogueTitle &title, const QString &save) {
            const qsizetype pageLog = app.output().size();
            app.press({"Return"});
            QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                     app.lastState().dump() + app.output().mid(logBefore));
            // The page opened from what the download keeps: nobody waited on the service.
            const QByteArray pageOutput = app.output().mid(pageLog);
            QVERIFY2(!pageOutput.contains("GET /media/" + title.id.toUtf8()), pageOutput.constData());
            QCOMPARE(shownAs(app, "detail-action:save"), save);
            QCOMPARE(shownAs(app, "detail-action:download"), texts.detailOfflineUnavailableAction(texts.detailDownload));
            QElapsedTimer sincePlay;
            sincePlay.start();
            const qsizetype playLog = app.output().size();
            app.press({"Return"});
            QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, title.id, 1); }),
                     app.lastState().dump() + app.output().mid(logBefore));
            qInfo("%s plays %lld ms after Return", qPrintable(title.id), qlonglong(sincePlay.elapsed()));
            // Nor did playing wait on the profile's maturity being asked in vain: what
            // the profile was last seen as answers.
            const QByteArray playOutput = app.output().mid(playLog);
            QVERIFY2(!playOutput.contains("GET /profiles"), playOutput.constData());
            QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, title.id, 500); }),
                     app.lastState().dump() + app.output().mid(logBefore));
            QVERIFY2(app.pressUntil("Escape",
                                    [](const AppState &state) { return state.location().startsWith("/downloads"); }, 4),
                     app.lastState().dump().constData());
        };
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());
        for (int index = 0; index < 2; ++index) {
            QVERIFY2(walkTo(app, Control::named("download-" + titles[index].id)), app.lastState().dump().constData());
            playFromFocusedEntry(titles[index], unavailableSave[index]);
            if (QTest::currentTestFailed())
                return;
        }
        // Library's Downloaded section leads to the same downloads.
        QVERIFY2(goToSection(app, texts.navLibrary, "/library"), app.lastState().dump().constData());
        QVERIFY2(goToSection(app, texts.libraryCategoryDownloaded, "/downloads"), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("download-" + titles[1].id)), app.lastState().dump().constData());
        playFromFocusedEntry(titles[1], unavailableSave[1]);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(NoNetworkTest)
#include "tst_no_network.moc"

// test-needs: session-bus display
// test-runs: long, row by row
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QJsonObject>
#include <QtTest>

using namespace zel::test;
using namespace std::chrono_literals;

namespace {

QString currentItemOf(const AppState &state) { return state.playback().value("item").toString(); }

// Opens the series page and starts it with its Play button, then waits until its first
// episode plays.
bool playSeries(WholeApp &app, const QString &seriesId, const QString &episodeId)
{
    app.open(QStringLiteral("/series/") + seriesId);
    return activate(app, Control::named(QStringLiteral("detail-action:play")))
           && app.waitFor([&](const AppState &state) { return playsPast(state, episodeId, 300); });
}

}

// The end of an episode, played as it comes with a remote in hand: the countdown to the
// next one takes the focus, so one press plays it; the last episode of a series ends
// there, never running on into the series itself or into another title.
class EpisodeEndTest : public QObject {
    Q_OBJECT

private slots:
    void theCountdownTakesTheFocus_data() { addLanguageRows(); }
    void theCountdownTakesTheFocus()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        // The Bazaar: one short episode a season.
        QVERIFY2(playSeries(app, QStringLiteral("sr2"), QStringLiteral("sr2-s1e1")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "auto-advance-play-now"); }, 60s),
                 app.lastState().dump().constData());
        const AppState atCard = app.lastState();
        QVERIFY2(atCard.shows(texts.playerPlayNow) && currentItemOf(atCard) == "sr2-s1e1", atCard.dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return playsPast(state, "sr2-s2e1", 300); }),
                 app.lastState().dump().constData());
        QVERIFY2(!app.lastState().focusName().startsWith(u"auto-advance-"), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }

    void theLastEpisodeEndsThere_data() { addLanguageRows(); }
    void theLastEpisodeEndsThere()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        // Cold Meridian: a single episode (24 s), the series' last.
        QVERIFY2(playSeries(app, QStringLiteral("sr3"), QStringLiteral("sr3-s1e1")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor(
                     [](const AppState &state) {
                         return currentItemOf(state) != "sr3-s1e1"
                                || (!state.playback().value("playing").toBool()
                                    && state.playback().value("position_ms").toInteger() >= 23000);
                     },
                     60s),
                 app.lastState().dump().constData());
        // The end arrived and the player stayed on it, with nothing else started.
        const AppState after = app.state();
        QCOMPARE(currentItemOf(after), QStringLiteral("sr3-s1e1"));
        QCOMPARE(after.playback().value("pending").toString(), QString());
        QVERIFY(!after.playback().value("playing").toBool());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(EpisodeEndTest)
#include "tst_episode_end.moc"

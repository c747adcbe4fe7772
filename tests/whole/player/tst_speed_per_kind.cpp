// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

using namespace zel::test;

namespace {

double engineSpeedOf(const AppState &state) { return state.playback().value("engine_speed").toDouble(); }

bool speedIs(const AppState &state, double rate) { return std::abs(engineSpeedOf(state) - rate) < 0.01; }

// Whether the running program has libmpv mapped: the player library, and the few hundred
// libraries it brings, load when something is to play, not when the speed is read.
bool hasPlayerLoaded(const WholeApp &app)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}

// Plays the title whose page is at the location from its Play button and waits until it
// plays in the full player.
bool playFromPage(WholeApp &app, const QString &location, const QString &itemId)
{
    app.open(location);
    return activate(app, Control::named(QStringLiteral("detail-action:play"))) && app.waitFor([&](const AppState &state) {
               return state.playback().value("open").toBool() && playsPast(state, itemId, 300);
           });
}

}

// The playback speed belongs to the kind of item it was chosen for: a podcast heard at
// 1.5x leaves a film at 1x, and the next podcast at 1.5x. The player says so while a
// speed other than 1x applies.
class SpeedPerKindTest : public QObject {
    Q_OBJECT

private slots:
    void aPodcastSpeedStaysWithPodcasts_data() { addLanguageRows(); }
    void aPodcastSpeedStaysWithPodcasts()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        const QString fastText = texts.speedMenuValue(1.5);
        // Films are for members.
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        // Nothing has played yet: every state read so far left the player unloaded.
        QVERIFY2(speedIs(app.state(), 1.0) && !hasPlayerLoaded(app), app.lastState().dump().constData());

        QVERIFY2(playFromPage(app, QStringLiteral("/podcast/pc1"), QStringLiteral("pc1")), app.lastState().dump().constData());
        QVERIFY(hasPlayerLoaded(app));
        QVERIFY2(speedIs(app.state(), 1.0) && !app.lastState().shows(fastText), app.lastState().dump().constData());
        // More options → Playback speed; Right twice turns it up from 1x to 1.5x.
        QVERIFY2(activate(app, Control::named(QStringLiteral("player-bar-overflow")))
                     && app.waitFor([](const AppState &state) { return state.focusName().startsWith(u"player-menu-"); }),
                 app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("player-menu-speed"))), app.lastState().dump().constData());
        QVERIFY2(app.pressUntil(QStringLiteral("Right"), [](const AppState &state) { return speedIs(state, 1.5); }, 2),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.playback().value("open").toBool() && state.shows(fastText) && speedIs(state, 1.5);
                 }),
                 app.lastState().dump().constData());

        // A film plays at its own speed, and nothing on the player speaks of another.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3),
                 app.lastState().dump().constData());
        QVERIFY2(playFromPage(app, QStringLiteral("/movie/mv1"), QStringLiteral("mv1")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return playsPast(state, QStringLiteral("mv1"), 600) && speedIs(state, 1.0) && !state.shows(fastText);
                 }),
                 app.lastState().dump().constData());

        // Another podcast comes back to the podcasts' 1.5x, and says so.
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3),
                 app.lastState().dump().constData());
        QVERIFY2(playFromPage(app, QStringLiteral("/podcast/pc2"), QStringLiteral("pc2")), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return speedIs(state, 1.5) && state.shows(fastText); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SpeedPerKindTest)
#include "tst_speed_per_kind.moc"

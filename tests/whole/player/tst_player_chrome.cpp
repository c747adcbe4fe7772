// test-needs: session-bus display
// test-runs: long, 4 rows a part
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QJsonArray>
#include <QRect>
#include <QSize>
#include <QtTest>

using namespace zel::test;

namespace {

constexpr char kSkipButton[] = "video-skip-button";
constexpr char kPlayerSeekBar[] = "player-seek-bar";

QString episodePlaying(const AppState &state) { return state.playback().value(QLatin1String("item")).toString(); }

qint64 episodePositionMs(const AppState &state) { return state.playback().value(QLatin1String("position_ms")).toInteger(); }

}

// The full player as a remote drives it: its top bar keeps its place when the player is
// opened again from the mini player, and a menu closed with Escape leaves the focus on a
// control the user sees.
class PlayerChromeTest : public QObject {
    Q_OBJECT

private slots:
    // An album plays; Escape leaves the mini player, whose Return brings the full player
    // back: "More options" sits where it sat, at the bar's end, clear of "Close player".
    // In the default window and in one maximised on the screen.
    void theTopBarKeepsItsPlaceWhenReopened_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s 1280x800", language) << QString::fromLatin1(language) << QSize(1280, 800);
            QTest::addRow("%s maximised", language) << QString::fromLatin1(language) << QSize(1920, 1080);
        }
    }
    void theTopBarKeepsItsPlaceWhenReopened()
    {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QCOMPARE(app.resize(window).windowSize(), window);
        app.open(QStringLiteral("/album/al1"));
        QVERIFY2(activate(app, Control::named(QStringLiteral("detail-action:play"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && state.playback().value("playing").toBool();
                 }),
                 app.lastState().dump().constData());
        const QRect close = shownRect(app, {{"name", QStringLiteral("player-bar-close")}});
        const QRect more = shownRect(app, {{"name", QStringLiteral("player-bar-overflow")}});
        QVERIFY2(!close.isEmpty() && !more.isEmpty() && !close.intersects(more), app.lastState().dump().constData());

        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("mini-player-pill")))
                     && app.waitFor([](const AppState &state) { return state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());
        const QRect closeAgain = shownRect(app, {{"name", QStringLiteral("player-bar-close")}});
        const QRect moreAgain = shownRect(app, {{"name", QStringLiteral("player-bar-overflow")}});
        QVERIFY2(!closeAgain.isEmpty() && !closeAgain.intersects(moreAgain),
                 qPrintable(QStringLiteral("reopened: close at %1,%2, more options at %3,%4")
                                .arg(closeAgain.x()).arg(closeAgain.y()).arg(moreAgain.x()).arg(moreAgain.y())));
        QCOMPARE(moreAgain, more);
        QCOMPARE(closeAgain, close);
        QCOMPARE(app.terminate(), 0);
    }

    // A film's "More options" menu stays open until the film's controls have hidden;
    // Escape closes it and the focus is back on "More options", which shows.
    void escapeFromAFilmMenuLeavesTheFocusInSight_data() { addLanguageRows(); }
    void escapeFromAFilmMenuLeavesTheFocusInSight()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        // Films are for members: signed in with the sample account, on the sample trial.
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump().constData());
        app.open(QStringLiteral("/premium"));
        QVERIFY2(activateByKeys(app, texts.premiumCtaStartTrial)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.premiumCtaManage); }),
                 app.lastState().dump().constData());
        app.open(QStringLiteral("/movie/mv1"));
        QVERIFY2(activate(app, Control::named(QStringLiteral("detail-action:play"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("mv1"), 300);
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("player-bar-overflow"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.focusName().startsWith(u"player-menu-"); }),
                 app.lastState().dump().constData());
        // The controls hide while the menu is still open.
        const QString closeLabel = texts.playerClosePlayer.toString();
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.shows(closeLabel) && state.focusName().startsWith(u"player-menu-");
                 }),
                 app.lastState().dump().constData());
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.focusName().startsWith(u"player-menu-"); }),
                 app.lastState().dump().constData());
        const AppState after = app.state();
        QVERIFY2(focusIs(after, "player-bar-overflow") && after.focusInView() && after.shows(closeLabel),
                 after.dump().constData());
        QVERIFY(after.playback().value("open").toBool());
        QCOMPARE(app.terminate(), 0);
    }

    // An episode's intro offers "Skip intro" above the seek bar, clear of the frame the
    // bar draws when focused; once the controls hide, the focus waits on Skip, so a single
    // Return skips the intro.
    void oneReturnSkipsTheIntro_data() { addLanguageRows(); }
    void oneReturnSkipsTheIntro()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        // The sample's episodes of Neon Tide open on an intro marked from 0:00 to 0:30.
        QVERIFY2(openSampleTitleAsMember(app, QStringLiteral("Neon Tide")), app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && state.playback().value("playing").toBool();
                 }),
                 app.lastState().dump().constData());
        const QString episode = episodePlaying(app.lastState());
        const QString close = texts.playerClosePlayer.toString();
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.playerSkipIntro) && state.shows(close); }),
                 app.lastState().dump().constData());

        // The seek bar's frame is drawn inside the bar: Skip keeps off the bar altogether.
        const QRect skip = shownRect(app, {{"name", QLatin1String(kSkipButton)}});
        const QRect seekBar = shownRect(app, {{"name", QLatin1String(kPlayerSeekBar)}});
        QVERIFY2(!skip.isEmpty() && !seekBar.isEmpty(), app.lastState().dump().constData());
        QVERIFY2(!skip.intersects(seekBar),
                 qPrintable(QStringLiteral("Skip at %1,%2 %3x%4 meets the seek bar at %5,%6 %7x%8")
                                .arg(skip.x()).arg(skip.y()).arg(skip.width()).arg(skip.height())
                                .arg(seekBar.x()).arg(seekBar.y()).arg(seekBar.width()).arg(seekBar.height())));

        // The controls hide of themselves while the intro plays: the focus is on Skip.
        QVERIFY2(app.waitFor([&](const AppState &state) { return !state.shows(close); }), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, QLatin1String(kSkipButton)); }),
                 app.lastState().dump().constData());
        QVERIFY2(episodePositionMs(app.lastState()) < 30000, app.lastState().dump().constData());

        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return episodePlaying(state) == episode && episodePositionMs(state) >= 30000 && !state.shows(texts.playerSkipIntro);
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerChromeTest)
#include "tst_player_chrome.moc"

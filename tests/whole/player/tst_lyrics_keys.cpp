// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QAccessible>
#include <QJsonObject>
#include <QtTest>

using namespace zel;
using namespace zel::test;

namespace {

constexpr char kLyrics[] = "lyrics-panel";
// Up or Down leave the lyrics within this many presses: a press scrolls half the view.
constexpr int kFewPresses = 6;

bool onLyrics(const AppState &state) { return state.focusName() == QLatin1String(kLyrics); }

}

// The lyrics in the full player, as a remote drives them: one stop, read as the lyrics
// in the current language, that Up and Down scroll and then leave in a few presses, and
// that Left and Right do not leave for the transport buttons (the song would change).
class LyricsKeysTest : public QObject {
    Q_OBJECT

private slots:
    void theLyricsAreOneStopThatScrolls_data() { addLanguageRows(); }
    void theLyricsAreOneStopThatScrolls()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        // "Afterglow", a sample song with lyrics of eighteen lines, blank ones among them.
        app.open(QStringLiteral("/track/sg1"));
        QVERIFY2(activate(app, Control::named(QStringLiteral("detail-action:play")))
                     && app.waitFor([](const AppState &state) {
                            return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("sg1"), 300);
                        }),
                 app.lastState().dump().constData());
        QVERIFY2(activate(app, Control::named(QStringLiteral("player-bar-lyrics"))), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QString::fromLatin1(kLyrics))), app.lastState().dump().constData());
        const AppState on = app.state();
        QCOMPARE(on.focus().value("spoken").toString(), QString(shownTexts(app).detailLyrics));
        QCOMPARE(on.focus().value("role").toInt(), int(QAccessible::Document));
        QVERIFY(on.focusRingShown());
        app.saveScreenshot(zel::test::screenshotPath(QStringLiteral("lyrics-%1.png").arg(language)));

        // Across, the focus stays on the lyrics and the song plays on.
        for (const QString &key : {QStringLiteral("Right"), QStringLiteral("Left")}) {
            const AppState after = app.press({key});
            QVERIFY2(!after.refused() && onLyrics(after), qPrintable(key + u' ' + after.focusName()));
            QCOMPARE(after.playback().value("item").toString(), QStringLiteral("sg1"));
        }
        // Up and Down scroll while there is more to show, then leave for the player's
        // controls above and below. The song has just begun: its first lines show, so
        // Down scrolls before it leaves.
        for (const QString &key : {QStringLiteral("Down"), QStringLiteral("Up")}) {
            QVERIFY2(walkTo(app, Control::named(QString::fromLatin1(kLyrics))), app.lastState().dump().constData());
            int presses = 0;
            while (presses < kFewPresses && onLyrics(app.lastState())) {
                app.press({key});
                ++presses;
            }
            QVERIFY2(!onLyrics(app.lastState()), qPrintable(key + QStringLiteral(" kept the focus on the lyrics")));
            QVERIFY2(app.lastState().focusName().startsWith(u"player-"), app.lastState().dump().constData());
            if (key == u"Down")
                QVERIFY2(presses > 1, "Down left the lyrics without scrolling them");
        }
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(LyricsKeysTest)
#include "tst_lyrics_keys.moc"

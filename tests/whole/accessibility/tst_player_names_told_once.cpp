// test-needs: session-bus display
// test-runs: row by row
#include "AccessibilityBusReader.h"
#include "KeyFlows.h"
#include "SampleAppWithReader.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QHash>
#include <algorithm>
#include <QtTest>

using namespace zel::test;

// A reader on the accessibility bus is told of a player button's name only when it
// changes: the film's controls shown and hidden again and again send none, in either
// language.
class PlayerNamesToldOnceTest : public QObject {
    Q_OBJECT

private slots:
    void showingAndHidingTheControlsRenamesNothing_data() { addLanguageRows(); }
    // Silence alone would prove little, since a late event looks like none. The test therefore
    // waits for events it knows must come, the hidings, and only then looks for name changes among
    // all that arrived.
    void showingAndHidingTheControlsRenamesNothing()
    {
        QFETCH(QString, language);
        SampleAppWithReader run;
        WholeApp &app = run.app;
        AccessibilityBusReader &reader = run.reader;
        QVERIFY2(run.start(language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("A Garden in Shiraz")), app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && state.playback().value("playing").toBool();
                 }),
                 app.lastState().dump().constData());
        const QString close = texts.playerClosePlayer.toString();
        // The close button's text stands for the controls as a whole: they count as shown while it
        // is on screen.
        const auto controlsShown = [&](bool shown) {
            return app.waitFor([&](const AppState &state) { return state.shows(close) == shown; });
        };
        // Playback may begin with the controls still up. Waiting for them to go gives each cycle
        // the same hidden start.
        QVERIFY2(controlsShown(false), app.lastState().dump().constData());
        // Drops what was sent while the player opened, so names given then are not counted as
        // renamings.
        reader.take();

        constexpr int cycles = 3;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            app.press({"Down"});
            QVERIFY2(controlsShown(true), app.lastState().dump().constData());
            // No key is pressed for this: the controls go by themselves while the film plays.
            QVERIFY2(controlsShown(false), app.lastState().dump().constData());
        }
        // The bus keeps the order a program sent in: once a control's last hiding has
        // arrived, every name sent before it has too.
        QList<AccessibilityBusReader::Event> events;
        // Hidings per object, kept outside the wait because events come in over several polls. A
        // button seen hiding twice in one poll and once in a later one reaches 3, which ends the
        // wait.
        QHash<QString, int> hidden;
        QVERIFY(app.waitFor([&](const AppState &) {
            for (const AccessibilityBusReader::Event &event : reader.take()) {
                events << event;
                // A state change with detail1 at 0 means the state was cleared, so this is a
                // control ceasing to show.
                if (event.kind == QLatin1String("StateChanged") && event.detail == QLatin1String("showing")
                    && event.detail1 == 0)
                    ++hidden[event.object];
            }
            return std::any_of(hidden.cbegin(), hidden.cend(), [](int times) { return times >= cycles; });
        }));
        QHash<QString, int> renamed;
        for (const AccessibilityBusReader::Event &event : std::as_const(events)) {
            // Matching the end of the role name takes in the various kinds of button, while other
            // renamed objects, such as a label, are left out.
            if (event.kind == QLatin1String("PropertyChange") && event.detail == QLatin1String("accessible-name")
                && reader.roleName(event.object).endsWith(QLatin1String("button")))
                ++renamed[event.object];
        }
        QStringList told;
        // Lists each renamed button with its count, as in "Play x3", for the failure message.
        for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
            told << QStringLiteral("%1 x%2").arg(reader.nameOf(it.key())).arg(it.value());
        QVERIFY2(renamed.isEmpty(), qPrintable(told.join(u", ")));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerNamesToldOnceTest)
#include "tst_player_names_told_once.moc"

// test-needs: session-bus display
// test-runs: long, about 40 s
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zel::test;

namespace {

QString playingItem(const AppState &state) { return state.playback().value(QLatin1String("item")).toString(); }

// Moves the item playing in the full player on by the seek bar's Right key, ten seconds a
// press, until a few seconds are left, as a user skips ahead: its end then plays without
// the whole item playing in real time first.
bool skipsToNearItsEnd(WholeApp &app, const QString &itemId, int seconds)
{
    const Control seekBar = Control::named(QStringLiteral("player-seek-bar"));
    constexpr qint64 kStepMs = 10000;
    const qint64 lastTarget = (seconds - 4) * qint64(1000);
    constexpr int kMisses = 5;
    for (int missed = 0; missed < kMisses;) {
        if (!walkTo(app, seekBar)) {
            // An episode's intro offers its skip, focused, which a user takes; a film's
            // controls hide while it plays, and a key on the bare picture brings them back.
            const bool atSkip = focusIs(app.lastState(), QStringLiteral("video-skip-button"));
            app.press({atSkip ? QStringLiteral("Return") : QStringLiteral("Down")});
            ++missed;
            continue;
        }
        const AppState look = app.lastState();
        // The bar steps from the whole second it shows.
        const qint64 target = look.playback().value(QLatin1String("position_ms")).toInteger() / 1000 * 1000 + kStepMs;
        if (playingItem(look) != itemId || target > lastTarget)
            return true;
        if (app.press({QStringLiteral("Right")}).refused()) {
            ++missed;
            continue;
        }
        if (!app.waitFor([&](const AppState &state) {
                return playsPast(state, itemId, target - 1000) || playingItem(state) != itemId;
            }))
            return false;
    }
    return false;
}

// Waits until the item, seconds long, has played to its end, skipped ahead to its last
// seconds: the player has gone on to another item or stands at the item's end.
bool playsToItsEnd(WholeApp &app, const QString &itemId, int seconds)
{
    if (!app.waitFor([&](const AppState &state) { return playsPast(state, itemId, 500); })
        || !skipsToNearItsEnd(app, itemId, seconds))
        return false;
    return app.waitFor(
        [&](const AppState &state) {
            const QJsonObject playback = state.playback();
            return playingItem(state) != itemId
                   || (!playback.value(QLatin1String("playing")).toBool()
                       && playback.value(QLatin1String("position_ms")).toInteger() >= (seconds - 1) * 1000);
        },
        std::chrono::seconds(seconds + 30));
}

bool playerOpen(const AppState &state) { return state.playback().value(QLatin1String("open")).toBool(); }

// Closes the full player if it is open, opens the title's page and starts the title
// with its Play button.
bool playFromItsPage(WholeApp &app, const QString &location)
{
    if (!app.pressUntil(QStringLiteral("Escape"), [](const AppState &state) { return !playerOpen(state); }, 5))
        return false;
    app.open(location);
    if (!app.waitFor([](const AppState &state) { return focusIs(state, QStringLiteral("detail-action:play")); }))
        return false;
    app.press({QStringLiteral("Return")});
    return true;
}

}

// The sample catalogue is all on this machine: a whole session on it, signed in, on the
// trial, browsing and playing every kind of title, reaches for no other machine by any
// path (the API, artwork, telemetry, the player's media, episode look-ups).
class SampleSendsNothingTest : public QObject {
    Q_OBJECT

private slots:
    void aSampleSessionReachesForNoNetwork()
    {
        QTemporaryDir watch;
        QVERIFY(watch.isValid());
        const QString attempts = watch.filePath(QStringLiteral("attempts"));
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        // Beside what a sanitizer build's run preloads already.
        const QString preloaded = qEnvironmentVariable("LD_PRELOAD");
        app.setEnvironment(QStringLiteral("LD_PRELOAD"),
                           QStringLiteral(ZEL_NETWORK_WATCH) + (preloaded.isEmpty() ? "" : ":") + preloaded);
        app.setEnvironment(QStringLiteral("ZEL_NETWORK_WATCH_FILE"), attempts);
        // A sanitizer build loads its runtime after the preloaded libraries.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        app.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
        QVERIFY2(startSampleAtHome(app), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);

        // Signed in to the sample account and on its trial, so that films and series play.
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump().constData());
        const QString account = QString(ScriptedService::email).section(u'@', 0, 0) + QStringLiteral(", open profile");
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(account); }), app.lastState().dump());
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, "Premium") && app.waitFor([](const AppState &state) { return state.location() == "/premium"; })
                     && activateByKeys(app, "Start 3-Month Free Trial")
                     && app.waitFor([](const AppState &state) { return state.shows("Manage"); }),
                 app.lastState().dump().constData());

        // Every destination of the sidebar, the account among them.
        QVERIFY2(goToSection(app, texts.navHome, "/") && goToSection(app, texts.navExplore, "/explore")
                     && goToSection(app, texts.navLibrary, "/library") && activateByKeys(app, account)
                     && app.waitFor([](const AppState &state) { return state.location() == "/auth"; })
                     && goToSection(app, texts.navHome, "/"),
                 app.lastState().dump().constData());

        // The player starts out holding the sample history, which a song played from its page
        // puts behind it: the player's Previous goes back to its first item, an episode of a
        // series the catalogue has no seasons for.
        QVERIFY2(playFromItsPage(app, "/track/sg1")
                     && app.waitFor([](const AppState &state) { return playsPast(state, "sg1", 500); })
                     && activate(app, Control::named(QStringLiteral("player-transport-previous")))
                     && app.waitFor([](const AppState &state) { return playsPast(state, "h1", 500); }),
                 app.lastState().dump());

        // A song, a film, and two episodes one after the other, each to its end.
        QVERIFY2(playFromItsPage(app, "/track/sg5") && playsToItsEnd(app, "sg5", 27), app.lastState().dump());
        QVERIFY2(playFromItsPage(app, "/movie/mv4") && playsToItsEnd(app, "mv4", 28), app.lastState().dump());
        QVERIFY2(playFromItsPage(app, "/series/sr1") && playsToItsEnd(app, "sr1-s1e1", 44)
                     && app.waitFor([](const AppState &state) { return playsPast(state, "sr1-s1e2", 500); })
                     && playsToItsEnd(app, "sr1-s1e2", 41),
                 app.lastState().dump());

        const AppState last = app.state();
        QCOMPARE(app.terminate(), 0);
        QFile noted(attempts);
        const QByteArray tried = noted.open(QIODevice::ReadOnly) ? noted.readAll() : QByteArray();
        QVERIFY2(tried.isEmpty(), "reached for the network: " + tried);
        QVERIFY2(last.networkAttemptsRefused() == 0, last.dump().constData());
    }
};

QTEST_GUILESS_MAIN(SampleSendsNothingTest)
#include "tst_sample_sends_nothing.moc"

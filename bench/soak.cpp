// Memory of the whole program over a long session, in one of two kinds:
// - a browse in a signed-in service session (the default): round Home, an Explore
//   search, a result's page and back, Library, and the song's page, where the song
//   plays a while and pauses, then back;
// - "video": films and episodes of the sample catalogue in turn, each opened from Home
//   and played a few seconds in the full player, then closed.
// It prints the memory with Home shown at the start, then after a first round (the
// start of the soak: the player and everything the rounds use are loaded by then) and
// each minute, and at the end the summary:
//   soak_home <MB>
//   soak_sample <minute> <MB> <live objects>
//   soak <minutes> <rss_start_mb> <rss_at_10_min_mb> <rss_end_mb>
// (the memory at 10 minutes is the end's in a shorter soak). A step the program did
// not follow is reported on stderr and the rounds go on from Home; the status is then
// 1. A smoke run (ZEL_BENCH_SMOKE) is the first round alone, each title played only
// until it plays. Needs a display and a session bus with a keyring (bench/soak.sh gives
// both). What the program keeps: "heaptrack -p <its pid>" while it runs, interrupted
// after a few rounds, lists what was allocated meanwhile and not freed.
//   usage: soak [video] [MINUTES]
#include "KeyFlows.h"
#include "ReturningListener.h"
#include "SampleFilmRounds.h"
#include "SmokeRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <optional>

using namespace zel;
using test::AppState;
using test::ScriptedCatalogue;
using test::WholeApp;

namespace {

constexpr int settledMinute = 10;
// How long the song plays before it is paused.
const qint64 songPlayMs = bench::sized<qint64>(3000, 0);

bool playAWhileAndPause(WholeApp &app)
{
    const auto position = [](const AppState &state) { return state.playback().value("position_ms").toInteger(); };
    if (!test::goToSection(app, "Home", "/") || !test::openTitleFromHome(app, ScriptedCatalogue::song))
        return false;
    // Play opens the full player over the page; its Pause pauses, Escape closes it.
    app.press({"Return"});
    if (!app.waitFor([&](const AppState &state) { return state.playback().value("playing").toBool() && position(state) > 0; }))
        return false;
    const qint64 started = position(app.lastState());
    if (!app.waitFor([&](const AppState &state) { return position(state) >= started + songPlayMs; }))
        return false;
    if (!test::activateByKeys(app, "Pause")
        || !app.waitFor([](const AppState &state) { return !state.playback().value("playing").toBool(); }))
        return false;
    app.press({"Escape"});
    if (!app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }))
        return false;
    app.press({"Escape"});
    return app.waitFor([](const AppState &state) { return state.location() == "/"; });
}

// One round of the browse; false when the program is gone. A step it did not follow
// is reported and the round ends, with Escape pressed towards Home.
bool browseOnce(WholeApp &app, int &failedSteps)
{
    const std::pair<const char *, std::function<bool()>> steps[] = {
        {"home", [&] { return test::goToSection(app, "Home", "/"); }},
        // Not the song that plays: the mini player shows that one's title too.
        {"search", [&] { return test::openSearchResultAndReturn(app, bench::ReturningListener::searchQuery,
                                                                ScriptedCatalogue::albumSongs[0].name); }},
        {"library", [&] { return test::goToSection(app, "Library", "/library"); }},
        {"play", [&] { return playAWhileAndPause(app); }},
    };
    for (const auto &[name, step] : steps) {
        if (step())
            continue;
        ++failedSteps;
        std::fprintf(stderr, "step \"%s\" failed at %s: %s\n", name, qPrintable(app.lastState().location()),
                     app.lastState().dump().left(600).constData());
        app.press({"Escape", "Escape", "Escape"});
        break;
    }
    return app.isRunning();
}

// Runs rounds for the minutes and prints the samples and the summary; false when the
// program went away.
bool soak(WholeApp &app, int minutes, const std::function<bool()> &round)
{
    const auto resident = [&] { return bench::residentMegabytes(app.processId()); };
    // Objects that stay alive point at a leak; memory that grows while they do not, at
    // the heap or the libraries below.
    app.countObjects();
    const auto objects = [&] { return app.state().liveObjects(); };
    std::printf("soak_home %.1f\n", resident());
    // The start is read after a first round, which loads the player and what else the
    // rounds use once: growth after that is what a long session adds.
    if (!round())
        return false;
    const double startMb = resident();
    double endMb = startMb;
    std::optional<double> settledMb;
    std::printf("soak_sample 0 %.1f %d\n", startMb, objects());
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    int sampled = 0;
    while (sampled < minutes) {
        if (!round())
            return false;
        while (sampled < minutes && clock.elapsed() >= (sampled + 1) * 60000LL) {
            ++sampled;
            endMb = resident();
            if (sampled == settledMinute)
                settledMb = endMb;
            std::printf("soak_sample %d %.1f %d\n", sampled, endMb, objects());
            std::fflush(stdout);
        }
    }
    std::printf("soak %d %.1f %.1f %.1f\n", minutes, startMb, settledMb.value_or(endMb), endMb);
    return true;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool video = arguments.removeAll(QStringLiteral("video")) > 0;
    const int minutes = bench::sized(arguments.isEmpty() ? 20 : arguments.first().toInt(), 0);
    if (video) {
        test::ScriptedService service; // never asked in sample mode
        WholeApp app(service);
        bench::SampleFilmRounds rounds(app);
        if (!rounds.startAtHome()) {
            std::fprintf(stderr, "starting in sample mode failed: %s\n%s\n", app.lastState().dump().constData(),
                         app.output().right(4000).constData());
            return 1;
        }
        const bool ran = soak(app, minutes, [&] { return rounds.browseOnce(); });
        if (!ran)
            std::fprintf(stderr, "the program went away: %s\n", app.output().right(4000).constData());
        if (rounds.failedSteps() > 0)
            std::fprintf(stderr, "%d steps failed\n", rounds.failedSteps());
        return ran && app.terminate() == 0 && rounds.failedSteps() == 0 ? 0 : 1;
    }
    bench::ReturningListener listener;
    if (!listener.prepare() || !listener.startAtHome())
        return 1;
    WholeApp &app = listener.app();
    int failedSteps = 0;
    if (!soak(app, minutes, [&] { return browseOnce(app, failedSteps); })) {
        listener.fail("browsing");
        return 1;
    }
    if (failedSteps > 0)
        std::fprintf(stderr, "%d steps failed\n", failedSteps);
    return app.terminate() == 0 && failedSteps == 0 ? 0 : 1;
}

// Memory of the whole program over a long browse in a signed-in service session: the
// browse goes round Home, an Explore search, a result's page and back, Library, and
// the song's page, where the song plays a while and pauses, then back, for the given
// minutes. Prints the memory with Home shown at the start, then after a first round
// (the start of the soak: the player and everything the browse uses are loaded by
// then) and each minute, and at the end the summary:
//   soak_home <MB>
//   soak_sample <minute> <MB>
//   soak <minutes> <rss_start_mb> <rss_end_mb> <max_mb>
// A step the program did not follow is reported on stderr and the browse goes on from
// Home. Needs a display and a session bus with a keyring (bench/soak.sh gives both).
// What the program keeps: "heaptrack -p <its pid>" while it runs, interrupted after a
// few rounds, lists what was allocated meanwhile and not freed.
//   usage: soak MINUTES
#include "KeyFlows.h"
#include "ReturningListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace zel;
using test::AppState;
using test::ScriptedCatalogue;
using test::WholeApp;

namespace {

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
    if (!app.waitFor([&](const AppState &state) { return position(state) >= started + 3000; }))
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

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int minutes = arguments.size() > 1 ? arguments.at(1).toInt() : 20;
    bench::ReturningListener listener;
    if (!listener.prepare() || !listener.startAtHome())
        return 1;
    WholeApp &app = listener.app();
    const auto resident = [&] { return bench::residentMegabytes(app.processId()); };
    std::printf("soak_home %.1f\n", resident());
    // The start is read after a first round, which loads the player and what else the
    // browse uses once: growth after that is what a long session adds.
    int failedSteps = 0;
    if (!browseOnce(app, failedSteps))
        return listener.fail("browsing");
    const double startMb = resident();
    double endMb = startMb;
    double maxMb = startMb;
    std::printf("soak_sample 0 %.1f\n", startMb);
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    int sampled = 0;
    while (sampled < minutes) {
        if (!browseOnce(app, failedSteps))
            return listener.fail("browsing");
        while (sampled < minutes && clock.elapsed() >= (sampled + 1) * 60000LL) {
            ++sampled;
            endMb = resident();
            maxMb = std::max(maxMb, endMb);
            std::printf("soak_sample %d %.1f\n", sampled, endMb);
            std::fflush(stdout);
        }
    }
    std::printf("soak %d %.1f %.1f %.1f\n", minutes, startMb, endMb, maxMb);
    if (failedSteps > 0)
        std::fprintf(stderr, "%d steps failed\n", failedSteps);
    return app.terminate() == 0 ? 0 : 1;
}

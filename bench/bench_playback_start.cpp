// What the playback controller adds to starting a list: from play of a one-item list to
// the first position update, through the controller (request, command queue, queue
// step, load, play) against the bare libmpv engine (play, load) on the same file served
// by the loopback server. Null audio and video outputs; each player is left paused at
// the start between runs.
//   controller_play_to_first_position / engine_play_to_first_position: 9 runs each;
//   the ratio of their medians is printed at the end (target: at most 1.1).
#include "BenchSupport.h"
#include "HeadlessMpv.h"
#include "LoopbackServer.h"
#include "MediaFixtures.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/settings/SettingsService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const int runs = bench::rounds(9);
using Duration = PlaybackEngine::Duration;

MediaItem servedItem(const test::LoopbackServer &server)
{
    const QUrl url = server.baseUrl().resolved(QUrl(QStringLiteral("/a.ogg")));
    return MediaItem(MediaItem::Fields{.id = QStringLiteral("a"), .title = QStringLiteral("a"),
                                       .source = MediaSource(url, std::nullopt, 3s), .premiumFlag = false});
}

struct Fixture {
    test::MediaFixtures media;
    test::LoopbackServer server;
    test::ScopedStores stores;
    SettingsService settings;
    PlaybackDefaults defaults;
    MpvEngine bare{test::headlessMpvOptions()};
    MpvEngine *controlled = nullptr;
    std::unique_ptr<PlaybackController> controller;
    MediaItem item = servedItem(server);
    std::vector<double> controllerTimes;
    std::vector<double> engineTimes;

    Fixture()
    {
        server.serveFile("/a.ogg", media.audioFile());
        test::runTask(settings.hydrate(stores.preferences));
        setAppSettings(&settings);
        defaults.premiumCheck = [] { return true; };
        setPlaybackDefaults(&defaults);
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions());
        controlled = engine.get();
        controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(engine), .initialItems = QList<MediaItem>{item}});
    }
    ~Fixture()
    {
        controller.reset();
        setPlaybackDefaults(nullptr);
        setAppSettings(nullptr);
    }
};

Fixture *g_fixture = nullptr; // lives inside main, while the application object does

Fixture &fixture() { return *g_fixture; }

void controller_play_to_first_position(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.media.audioFile().isEmpty()) {
        state.SkipWithError("ffmpeg could not make the media file");
        return;
    }
    bench::measureFirstPositions(
        state, f.controller->positionListenable(),
        [&f] {
            const PlayRequest request = f.controller->beginPlayRequest(f.item);
            f.controller->playAll({f.item}, request);
        },
        [&f] {
            f.controller->stop();
            bench::settle(*f.controlled);
        },
        f.controllerTimes, "the controller did not play the file");
}

void engine_play_to_first_position(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.media.audioFile().isEmpty()) {
        state.SkipWithError("ffmpeg could not make the media file");
        return;
    }
    bench::measureFirstPositions(
        state, f.bare.positionListenable(),
        [&f] {
            f.bare.play();
            f.bare.load(*f.item.source(), Duration::zero());
        },
        [&f] { bench::settle(f.bare); }, f.engineTimes, "the engine did not play the file");
}

}

BENCHMARK(controller_play_to_first_position)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_play_to_first_position)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixture instance;
    g_fixture = &instance;
    const int status = bench::runRegisteredBenchmarks(argc, argv);
    bench::printFirstPositionRatio("controller", instance.controllerTimes, instance.engineTimes, 1.1);
    return status;
}

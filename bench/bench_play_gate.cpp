// What the play gate adds to a tap: from playGated of a catalogue song to the first
// position update, through the gate (pending play, manifest GET on the loopback
// service, variant choice, controller start), against the bare libmpv engine (play,
// load) on the same file served by the same loopback server. Null audio and video
// outputs; each player is left paused at the start between runs.
//   gate_tap_to_first_position / engine_play_to_first_position: 9 runs each; the ratio
//   of their medians is printed at the end (target: at most 1.2).
#include "app/playback/PlayGate.h"
#include "BenchSupport.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"
#include "HeadlessMpv.h"
#include "LoopbackApi.h"
#include "MediaFixtures.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const int runs = bench::rounds(9);
using Duration = PlaybackEngine::Duration;

// A catalogue song as a card hands it over: no source of its own, the manifest says
// where it streams.
MediaItem catalogueSong()
{
    return MediaItem(MediaItem::Fields{.id = QStringLiteral("a"), .title = QStringLiteral("a"), .kind = MediaKind::song});
}

struct Fixture {
    test::MediaFixtures media;
    test::LoopbackApi api;
    test::ScopedStores stores;
    SettingsService settings;
    PlaybackDefaults defaults;
    RemotePlaybackService service{api.client};
    MpvEngine bare{test::headlessMpvOptions()};
    MpvEngine *controlled = nullptr;
    std::unique_ptr<PlaybackController> controller;
    std::unique_ptr<PlayerOverlayController> overlay;
    MediaItem item = catalogueSong();
    QUrl fileUrl = api.server.baseUrl().resolved(QUrl(QStringLiteral("/a.ogg")));
    std::vector<double> gateTimes;
    std::vector<double> engineTimes;

    Fixture()
    {
        api.server.serveFile("/a.ogg", media.audioFile());
        const QJsonObject variant{{"url", fileUrl.toString()}, {"quality", "hd"}};
        const QByteArray manifest = QJsonDocument(QJsonObject{{"data", QJsonObject{{"variants", QJsonArray{variant}}}}}).toJson();
        api.server.route("/media/a/playback", [manifest](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifest);
        });
        test::runTask(settings.hydrate(stores.preferences));
        setAppSettings(&settings);
        defaults.premiumCheck = [] { return true; };
        setPlaybackDefaults(&defaults);
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions());
        controlled = engine.get();
        PlaybackController::Setup setup;
        setup.engine = std::move(engine);
        setup.initialItems = QList<MediaItem>{MediaItem(MediaItem::Fields{
            .id = QStringLiteral("start"), .title = QStringLiteral("start"), .kind = MediaKind::song,
            .source = MediaSource(fileUrl, std::nullopt, 3s)})};
        setup.playbackService = &service;
        controller = std::make_unique<PlaybackController>(std::move(setup));
        overlay = std::make_unique<PlayerOverlayController>(controller.get());
    }
    ~Fixture()
    {
        overlay.reset();
        controller.reset();
        setPlaybackDefaults(nullptr);
        setAppSettings(nullptr);
    }

    PlayGateServices gateServices()
    {
        PlayGateServices services;
        services.controller = controller.get();
        services.overlay = overlay.get();
        services.service = &service;
        services.currentLocation = [] { return QStringLiteral("/"); };
        services.go = [](const QString &) {};
        return services;
    }
};

Fixture *g_fixture = nullptr; // lives inside main, while the application object does

Fixture &fixture() { return *g_fixture; }

void gate_tap_to_first_position(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.media.audioFile().isEmpty()) {
        state.SkipWithError("ffmpeg could not make the media file");
        return;
    }
    bench::measureFirstPositions(
        state, f.controller->positionListenable(),
        [&f] {
            playGated(QPointer<QWidget>(), PlayGateRequest{.items = {f.item}}, f.gateServices());
        },
        [&f] {
            f.controller->stop();
            bench::settle(*f.controlled);
        },
        f.gateTimes, "the gate did not play the file");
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
            f.bare.load(MediaSource(f.fileUrl, std::nullopt, 3s), Duration::zero());
        },
        [&f] { bench::settle(f.bare); }, f.engineTimes, "the engine did not play the file");
}

}

BENCHMARK(gate_tap_to_first_position)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_play_to_first_position)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixture instance;
    g_fixture = &instance;
    const int status = bench::runRegisteredBenchmarks(argc, argv);
    bench::printFirstPositionRatio("gate", instance.gateTimes, instance.engineTimes, 1.2);
    return status;
}

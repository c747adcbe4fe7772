// How fast a load starts playing: our libmpv engine against the mpv command line on
// the same generated local file, both with null audio and video outputs.
//   engine_first_position: from load (while playing) to the first position the player
//                          reports past zero;
//   engine_one_second:     from load to one second played;
//   mpv_cli_one_second:    "mpv --vo=null --ao=null --length=1 <file>", process start to exit.
// Each runs 9 times; compare the medians.
#include "HeadlessMpv.h"
#include "BenchSupport.h"
#include "core/playback/engine/MpvEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const int runs = bench::rounds(9);

MpvEngine &engine()
{
    static MpvEngine instance(test::headlessMpvOptions());
    return instance;
}

// Loads the file playing and returns the seconds until the position passes `reached`;
// a negative value when that did not happen within 10 s.
double timeLoadUntil(PlaybackEngine::Duration reached)
{
    auto &player = engine();
    QEventLoop loop;
    const auto connection = QObject::connect(&player.positionListenable(), &ChangeNotifier::changed, &loop, [&] {
        if (player.positionListenable().value() > reached)
            loop.quit();
    });
    QTimer::singleShot(10s, &loop, [&] { loop.exit(1); });
    const MediaSource source(QUrl::fromLocalFile(bench::benchMedia().audioFile()), std::nullopt, 3s);
    QElapsedTimer clock;
    clock.start();
    player.load(source, PlaybackEngine::Duration::zero());
    const bool reachedInTime = loop.exec() == 0;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(connection);
    return reachedInTime ? seconds : -1.0;
}

void runEngine(benchmark::State &state, PlaybackEngine::Duration reached)
{
    if (bench::benchMedia().audioFile().isEmpty()) {
        state.SkipWithError("ffmpeg could not make the media file");
        return;
    }
    engine().play();
    for (auto _ : state) {
        const double seconds = timeLoadUntil(reached);
        if (seconds < 0) {
            state.SkipWithError("the engine did not play the file");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void engine_first_position(benchmark::State &state) { runEngine(state, PlaybackEngine::Duration::zero()); }
void engine_one_second(benchmark::State &state) { runEngine(state, 1s); }

void mpv_cli_one_second(benchmark::State &state)
{
    const QString file = bench::benchMedia().audioFile();
    for (auto _ : state) {
        QProcess mpv;
        QElapsedTimer clock;
        clock.start();
        mpv.start(QStringLiteral("mpv"), {"--no-config", "--vo=null", "--ao=null", "--length=1", file});
        if (!mpv.waitForFinished(20000) || mpv.exitCode() != 0) {
            state.SkipWithError("the mpv command line is missing or failed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

}

BENCHMARK(engine_first_position)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_one_second)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);
BENCHMARK(mpv_cli_one_second)->UseManualTime()->Iterations(1)->Repetitions(runs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runRegisteredBenchmarks(argc, argv);
}

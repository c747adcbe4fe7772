// The full player's picture against mpv's own OpenGL output on the same generated file
// (30 s of 1080p H.264), both without sound. Needs a display with OpenGL:
//   bash tests/support/with-display.sh build/bench/bench_video_surface
//   surface_cpu:         user + system CPU of this process while the video surface plays
//                        the file to its end (libmpv decoding and drawing through the
//                        render API, Qt putting the window together);
//   mpv_gpu_cpu:         the same for "mpv --vo=gpu --gpu-api=opengl --ao=null" (the GL
//                        output libmpv's render API uses; EGL on X11, the context that
//                        works under Xvfb), its process's CPU;
//   surface_first_frame: from the load to the first painted frame of the picture;
//   mpv_first_frame:     mpv showing one frame (--frames=1), process start to exit.
// The CPU ratio (target <= 1.3) and the first-frame medians are printed at the end, and
// for bench/video-cpu.sh the line "video_cpu <surface s> <mpv s> <ratio>".
#include "BenchSupport.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/player/widgets/MpvVideoView.h"
#include "features/player/widgets/PlayerOverlay.h"
#include "features/player/widgets/VideoPlayerSurface.h"
#include "HeadlessMpv.h"
#include "platform/memory/HeapArenas.h"
#include "PlaybackEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <sys/resource.h>

using namespace zel;
using namespace std::chrono_literals;

namespace {

constexpr int firstFrameRuns = 5;

double cpuSecondsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process player on libmpv and the full player showing it, in a 1280x720 window.
struct ShownPlayer {
    test::PlaybackEnvironment env;
    MediaItem item{MediaItem::Fields{.id = QStringLiteral("full-hd"),
                                     .title = QStringLiteral("Full HD"),
                                     .kind = MediaKind::movie,
                                     .source = MediaSource(QUrl::fromLocalFile(bench::benchMedia().fullHdVideo()), std::nullopt, 30s)}};
    PlaybackController *controller = new PlaybackController(PlaybackController::Setup{
        .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{item}});
    PlayerOverlayController overlayController{controller};
    PlayerOverlay *overlay = nullptr;

    ShownPlayer() { env.catalogue.append(item); }
    ~ShownPlayer()
    {
        delete overlay;
        delete controller;
    }

    // Starts the item and opens the player over it.
    void start()
    {
        controller->playAll({item}, controller->beginPlayRequest(item));
        test::runTask(overlayController.open());
        overlay = new PlayerOverlay(controller, &overlayController);
        overlay->resize(1280, 720);
        overlay->show();
    }
};

// Something other than black at the picture's centre.
bool pictureShowsAFrame(MpvVideoView *picture)
{
    const QImage frame = picture->grabFramebuffer();
    return !frame.isNull() && qGray(frame.pixel(frame.width() / 2, frame.height() / 2)) > 16;
}

void surface_first_frame(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        ShownPlayer player;
        QElapsedTimer clock;
        clock.start();
        player.start();
        // The picture comes with the video body, once the play request has settled.
        QElapsedTimer waited;
        waited.start();
        while (!player.overlay->videoSurface() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        MpvVideoView *picture = player.overlay->videoSurface() ? player.overlay->videoSurface()->picture() : nullptr;
        if (!picture) {
            state.SkipWithError("the player showed no picture");
            return;
        }
        QEventLoop loop;
        QObject::connect(picture, &QOpenGLWidget::frameSwapped, &loop, [&] {
            if (pictureShowsAFrame(picture))
                loop.quit();
        });
        QTimer::singleShot(20s, &loop, [&] { loop.exit(1); });
        if (loop.exec() != 0) {
            state.SkipWithError("no frame was painted");
            return;
        }
        bench::recordIteration(state, clock, times);
    }
    bench::reportMedianAndP95(state, times, "s");
}

void mpv_first_frame(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        QProcess mpv;
        QElapsedTimer clock;
        clock.start();
        mpv.start(QStringLiteral("mpv"), {"--no-config", "--vo=gpu", "--gpu-api=opengl", "--gpu-context=x11egl", "--ao=null", "--frames=1",
                                          bench::benchMedia().fullHdVideo()});
        if (!mpv.waitForFinished(30000) || mpv.exitCode() != 0) {
            state.SkipWithError("the mpv command line is missing or failed");
            return;
        }
        bench::recordIteration(state, clock, times);
    }
    bench::reportMedianAndP95(state, times, "s");
}

double g_surfaceCpu = 0;
double g_mpvCpu = 0;
int g_composes = 0;

void surface_cpu(benchmark::State &state)
{
    for (auto _ : state) {
        ShownPlayer player;
        const double before = cpuSecondsOf(RUSAGE_SELF);
        player.start();
        QEventLoop loop;
        QObject::connect(player.controller, &PlaybackController::itemCompleted, &loop, &QEventLoop::quit);
        QTimer::singleShot(90s, &loop, [&] { loop.exit(1); });
        // Each time Qt puts the window together with the picture in it; the picture comes
        // once the play request has settled.
        int composes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!player.overlay->videoSurface() || !player.overlay->videoSurface()->picture())
                return;
            watch.stop();
            QObject::connect(player.overlay->videoSurface()->picture(), &QOpenGLWidget::aboutToCompose, &loop,
                             [&] { ++composes; });
        });
        watch.start(10);
        if (loop.exec() != 0) {
            state.SkipWithError("the file did not play to its end");
            return;
        }
        g_surfaceCpu = cpuSecondsOf(RUSAGE_SELF) - before;
        g_composes = composes;
        state.SetIterationTime(g_surfaceCpu);
    }
}

void mpv_gpu_cpu(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = cpuSecondsOf(RUSAGE_CHILDREN);
        QProcess mpv;
        mpv.start(QStringLiteral("mpv"),
                  {"--no-config", "--vo=gpu", "--gpu-api=opengl", "--gpu-context=x11egl", "--ao=null", "--geometry=1280x720",
                   bench::benchMedia().fullHdVideo()});
        if (!mpv.waitForFinished(90000) || mpv.exitCode() != 0) {
            state.SkipWithError("the mpv command line is missing or failed");
            return;
        }
        g_mpvCpu = cpuSecondsOf(RUSAGE_CHILDREN) - before;
        state.SetIterationTime(g_mpvCpu);
    }
}

}

BENCHMARK(surface_first_frame)->UseManualTime()->Iterations(1)->Repetitions(firstFrameRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(mpv_first_frame)->UseManualTime()->Iterations(1)->Repetitions(firstFrameRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(surface_cpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(mpv_gpu_cpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The heap is shared as in the program.
    zel::shareHeapArenas();
    QApplication app(argc, argv);
    if (bench::benchMedia().fullHdVideo().isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_surfaceCpu > 0 && g_mpvCpu > 0) {
        std::printf("CPU for 30 s of 1080p: surface %.2f s, mpv --vo=gpu %.2f s, ratio %.3f (target <= 1.3); "
                    "the window was put together %d times for the file's 750 frames\n",
                    g_surfaceCpu, g_mpvCpu, g_surfaceCpu / g_mpvCpu, g_composes);
        std::printf("video_cpu %.2f %.2f %.3f\n", g_surfaceCpu, g_mpvCpu, g_surfaceCpu / g_mpvCpu);
    }
    return 0;
}

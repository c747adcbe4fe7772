// The full player's picture, on both of its paths, against mpv's own OpenGL output on
// the same generated file (30 s of 1080p H.264 at 25 frames a second), all without
// sound. Needs a display with OpenGL:
//   bash tests/support/with-display.sh build/bench/bench_video_surface
//   surface_first_frame/<path>: from the load to the first frame of the picture shown;
//   mpv_first_frame:            mpv showing one frame (--frames=1), process start to exit.
// With --video-cpu[=ROUNDS] it runs instead, in a 1280x720 window and full screen, in
// alternated rounds (3 by default): the file played to its end in the full player on the
// GL path, on the software path, and in "mpv --vo=gpu --gpu-api=opengl --ao=null" (the
// GL output libmpv's render API uses; EGL on X11, the context that works under Xvfb).
// Each round prints a line, and at the end the medians (for bench/video-cpu.sh):
//   video_cpu <player> <size> <cpu_s> <frames_shown_%> <ratio to mpv>
// where cpu_s is user + system CPU of the process over the file, frames shown are what
// reached the window of the file's 750 frames (mpv: less its dropped ones), and the
// full player also says whether it raised its "cannot play smoothly" notice. A smoke run
// (ZEL_BENCH_SMOKE) plays a file of 1 s, once each (its first frames: one of 6 s).
#include "BenchSupport.h"
#include "core/playback/decode/DecodeNotices.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/video/VideoPicture.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "HeadlessMpv.h"
#include "platform/memory/HeapArenas.h"
#include "PlaybackEnvironment.h"
#include "VideoPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <sys/resource.h>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const int firstFrameRuns = bench::rounds(5);
const int filmSeconds = bench::sized(30, 1);
// The file's frames: 25 a second (MediaFixtures::fullHdVideo).
const int filmFrames = 25 * filmSeconds;
// The first-frame cases stop at the first frame, which must come while the film plays:
// on two busy cores llvmpipe's context takes seconds to come, so a smoke run gives them
// a few seconds of film too. (A picture first shown over a film that has already ended
// is another case, which this one does not measure.)
const int firstFrameFilmSeconds = bench::sized(30, 6);

QString film(int seconds = filmSeconds) { return bench::benchMedia().fullHdVideo(seconds); }
const char *const pathNames[] = {"gl", "software"};
// How long a run waits for the picture and its first frame before it reports none: only
// a bound on a hang. On two cores shared with a full test run, the GL path drawn by
// llvmpipe has taken over 20 s to show its first frame; that is a slow figure to report,
// not a failure.
constexpr int kHangLimitMs = 120'000;

double cpuSecondsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process player on libmpv and the full player showing it, on one of the picture's
// paths.
struct ShownPlayer {
    ShownPlayer(const char *path, int seconds) : forced(path), seconds(seconds) { env.catalogue.append(item); }
    ~ShownPlayer()
    {
        delete overlay;
        delete controller;
    }

    test::ScopedVideoPath forced;
    int seconds;
    test::PlaybackEnvironment env;
    MediaItem item{MediaItem::Fields{.id = QStringLiteral("full-hd"),
                                     .title = QStringLiteral("Full HD"),
                                     .kind = MediaKind::movie,
                                     .source = MediaSource(QUrl::fromLocalFile(film(seconds)), std::nullopt,
                                                          std::chrono::seconds(seconds))}};
    PlaybackController *controller = new PlaybackController(PlaybackController::Setup{
        .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{item}});
    PlayerOverlayController overlayController{controller};
    PlayerOverlay *overlay = nullptr;

    // Starts the item and opens the player over it, 1280x720 or full screen.
    void start(bool fullScreen)
    {
        controller->playAll({item}, controller->beginPlayRequest(item));
        test::runTask(overlayController.open());
        overlay = new PlayerOverlay(controller, &overlayController);
        overlay->resize(1280, 720);
        if (fullScreen)
            overlay->showFullScreen();
        else
            overlay->show();
    }

    // The picture, once the play request has settled and the video body shows it.
    VideoPicture *waitForPicture()
    {
        QElapsedTimer waited;
        waited.start();
        while (!picture() && waited.elapsed() < kHangLimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return picture();
    }

    VideoPicture *picture() const { return overlay->videoSurface() ? overlay->videoSurface()->picture() : nullptr; }
};

// Something other than black at the picture's centre.
bool pictureShowsAFrame(VideoPicture *picture)
{
    const QImage frame = picture->grabFrame();
    return !frame.isNull() && qGray(frame.pixel(frame.width() / 2, frame.height() / 2)) > 16;
}

void surface_first_frame(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        ShownPlayer player(pathNames[state.range(0)], firstFrameFilmSeconds);
        QElapsedTimer clock;
        clock.start();
        player.start(false);
        VideoPicture *picture = player.waitForPicture();
        if (!picture) {
            state.SkipWithError("the player showed no picture");
            return;
        }
        QEventLoop loop;
        QObject::connect(picture, &VideoPicture::frameShown, &loop, [&] {
            if (pictureShowsAFrame(picture))
                loop.quit();
        });
        QTimer::singleShot(std::chrono::milliseconds(kHangLimitMs), &loop, [&] { loop.exit(1); });
        // A short film may have shown its frames already.
        if (!pictureShowsAFrame(picture) && loop.exec() != 0) {
            state.SkipWithError("no frame was shown");
            return;
        }
        bench::recordIteration(state, clock, times);
    }
    bench::reportMedianAndP95(state, times, "s");
}

QStringList mpvGpuArguments() { return {"--no-config", "--vo=gpu", "--gpu-api=opengl", "--gpu-context=x11egl", "--ao=null"}; }

void mpv_first_frame(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        QProcess mpv;
        QElapsedTimer clock;
        clock.start();
        mpv.start(QStringLiteral("mpv"), mpvGpuArguments() << "--frames=1" << film(firstFrameFilmSeconds));
        if (!mpv.waitForFinished(30000) || mpv.exitCode() != 0) {
            state.SkipWithError("the mpv command line is missing or failed");
            return;
        }
        bench::recordIteration(state, clock, times);
    }
    bench::reportMedianAndP95(state, times, "s");
}

// One play of the file to its end.
struct PlayedFile {
    double cpuSeconds = 0;
    int framesShown = 0;
    bool struggled = false;
};

std::optional<PlayedFile> playInFullPlayer(const char *path, bool fullScreen)
{
    ShownPlayer player(path, filmSeconds);
    PlayedFile played;
    // A short film on a loaded machine may end while its picture is still awaited.
    bool completed = false;
    QEventLoop loop;
    QObject::connect(player.controller, &PlaybackController::itemCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    // The limit only ends a hang.
    QTimer::singleShot(bench::sized<std::chrono::seconds>(180s, 30s), &loop, [&] { loop.exit(1); });
    // The decode health checks run on the player's clock, kept with real time here.
    QElapsedTimer real;
    real.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        player.env.clock.advance(std::chrono::milliseconds(real.restart()));
        played.struggled = played.struggled || player.controller->decodeStruggleNotice().has_value();
    });
    ticks.start(100);
    const double before = cpuSecondsOf(RUSAGE_SELF);
    player.start(fullScreen);
    if (!player.waitForPicture() || (!completed && loop.exec() != 0))
        return std::nullopt;
    played.cpuSeconds = cpuSecondsOf(RUSAGE_SELF) - before;
    played.framesShown = player.picture() ? player.picture()->framesShown() : 0;
    return played;
}

// mpv's dropped frames, written when it quits.
constexpr char mpvDropScript[] = R"(local vo, decoder = 0, 0
mp.observe_property("frame-drop-count", "number", function(_, v) if v then vo = v end end)
mp.observe_property("decoder-frame-drop-count", "number", function(_, v) if v then decoder = v end end)
mp.register_event("shutdown", function() io.stderr:write(string.format("dropped %d\n", vo + decoder)) end)
)";

std::optional<PlayedFile> playInMpv(bool fullScreen)
{
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/mpv-drops-XXXXXX.lua"));
    if (!script.open() || script.write(mpvDropScript) < 0 || !script.flush())
        return std::nullopt;
    QStringList arguments = mpvGpuArguments() << QStringLiteral("--script=") + script.fileName();
    arguments << (fullScreen ? QStringLiteral("--fs") : QStringLiteral("--geometry=1280x720"))
              << film();
    const double before = cpuSecondsOf(RUSAGE_CHILDREN);
    QProcess mpv;
    mpv.start(QStringLiteral("mpv"), arguments);
    // Real time, however loaded the machine: the limit only ends a hang.
    if (!mpv.waitForFinished(180000) || mpv.exitCode() != 0)
        return std::nullopt;
    PlayedFile played;
    played.cpuSeconds = cpuSecondsOf(RUSAGE_CHILDREN) - before;
    const QRegularExpressionMatch dropped =
        QRegularExpression(QStringLiteral("dropped (\\d+)")).match(QString::fromUtf8(mpv.readAllStandardError()));
    played.framesShown = filmFrames - (dropped.hasMatch() ? dropped.captured(1).toInt() : filmFrames);
    return played;
}

double framesPercent(int shown) { return 100.0 * std::min(shown, filmFrames) / filmFrames; }

void printPlayed(const char *prefix, const QString &player, const char *size, double cpu, double frames, double mpvCpu,
                 std::optional<bool> struggled = std::nullopt)
{
    std::printf("%s %s %s %.2f %.1f %.3f%s\n", prefix, qPrintable(player), size, cpu, frames, mpvCpu > 0 ? cpu / mpvCpu : 0.0,
                struggled ? (*struggled ? " notice" : " no-notice") : "");
    std::fflush(stdout);
}

// The alternated rounds; false when a player failed.
bool compareCpu(int rounds)
{
    struct Series {
        std::vector<double> cpu;
        std::vector<double> frames;
        bool struggled = false;
    };
    bool ok = true;
    for (const bool fullScreen : {false, true}) {
        const char *size = fullScreen ? "1920x1080" : "1280x720";
        Series surface[2];
        Series mpv;
        for (int round = 1; round <= rounds; ++round) {
            const std::optional<PlayedFile> byMpv = playInMpv(fullScreen);
            if (!byMpv) {
                std::printf("# mpv did not play the file (%s)\n", size);
                return false;
            }
            mpv.cpu.push_back(byMpv->cpuSeconds);
            mpv.frames.push_back(framesPercent(byMpv->framesShown));
            printPlayed("round", QStringLiteral("mpv"), size, byMpv->cpuSeconds, mpv.frames.back(), byMpv->cpuSeconds);
            for (int path = 0; path < 2; ++path) {
                const std::optional<PlayedFile> played = playInFullPlayer(pathNames[path], fullScreen);
                if (!played) {
                    std::printf("# the full player did not play the file (%s, %s)\n", pathNames[path], size);
                    ok = false;
                    continue;
                }
                surface[path].cpu.push_back(played->cpuSeconds);
                surface[path].frames.push_back(framesPercent(played->framesShown));
                surface[path].struggled = surface[path].struggled || played->struggled;
                printPlayed("round", QStringLiteral("app-") + QLatin1String(pathNames[path]), size, played->cpuSeconds,
                            surface[path].frames.back(), byMpv->cpuSeconds, played->struggled);
            }
        }
        const double mpvCpu = bench::median(mpv.cpu);
        printPlayed("video_cpu", QStringLiteral("mpv"), size, mpvCpu, bench::median(mpv.frames), mpvCpu);
        for (int path = 0; path < 2; ++path) {
            if (!surface[path].cpu.empty())
                printPlayed("video_cpu", QStringLiteral("app-") + QLatin1String(pathNames[path]), size,
                            bench::median(surface[path].cpu), bench::median(surface[path].frames), mpvCpu,
                            surface[path].struggled);
        }
    }
    return ok;
}

}

BENCHMARK(surface_first_frame)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(firstFrameRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(mpv_first_frame)->UseManualTime()->Iterations(1)->Repetitions(firstFrameRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The heap is shared as in the program.
    zel::shareHeapArenas();
    QApplication app(argc, argv);
    if (film().isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p file\n");
        return 1;
    }
    for (int at = 1; at < argc; ++at) {
        const QByteArray argument(argv[at]);
        if (argument == "--video-cpu" || argument.startsWith("--video-cpu=")) {
            const int rounds = bench::rounds(argument.contains('=') ? argument.mid(argument.indexOf('=') + 1).toInt() : 3);
            return compareCpu(std::max(rounds, 1)) ? 0 : 1;
        }
    }
    return bench::runRegisteredBenchmarks(argc, argv);
}

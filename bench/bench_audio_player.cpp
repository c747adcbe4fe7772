// The full player over a song against mpv's own audio-only playback of the same file
// (60 s of generated Vorbis), both with libmpv's null audio output kept in real time:
//   bash tests/support/with-display.sh build/bench/bench_audio_player
// plays 20 s in each and prints the user + system CPU of this process (libmpv playing,
// the full player showing it in a 1280x720 window) and of "mpv --no-video" with the same
// options, and the threads of each while they play:
//   audio_cpu <app s> <mpv s> <ratio>
//   audio_threads <app> <mpv>
// (target ratio <= 1.3). bench/audio-cpu.sh runs it.
#include "BenchSupport.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "platform/memory/HeapArenas.h"
#include "PlaybackEnvironment.h"
#include "ProcessCpu.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const auto played = bench::sized<std::chrono::seconds>(20s, 2s);

// What both players are given: no sound card, but the output keeps real time.
const QList<MpvEngine::Option> audioOptions{{"ao", "null"}, {"ao-null-untimed", "no"}};

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int threadsOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

void waitFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Measure {
    double cpu = 0;
    int threads = 0;
};

// The process player on libmpv and the full player open over the song.
Measure measureApp(const QString &file)
{
    test::PlaybackEnvironment env;
    const MediaItem song(MediaItem::Fields{.id = QStringLiteral("tone"),
                                           .title = QStringLiteral("Tone"),
                                           .kind = MediaKind::song,
                                           .source = MediaSource(QUrl::fromLocalFile(file), std::nullopt, 60s)});
    env.catalogue.append(song);
    auto *controller = new PlaybackController(
        PlaybackController::Setup{.engine = std::make_unique<MpvEngine>(audioOptions), .initialItems = QList{song}});
    PlayerOverlayController overlayController(controller);
    controller->playAll({song}, controller->beginPlayRequest(song));
    test::runTask(overlayController.open());
    auto *overlay = new PlayerOverlay(controller, &overlayController);
    overlay->resize(1280, 720);
    overlay->show();
    // From the first position on, so that both count only the playing.
    QEventLoop started;
    QObject::connect(&controller->engine().positionListenable(), &ChangeNotifier::changed, &started, [&] {
        if (controller->position() > 0s)
            started.quit();
    });
    QTimer::singleShot(30s, &started, [&] { started.exit(1); });
    Measure measure;
    if (started.exec() == 0) {
        const double before = ownCpuSeconds();
        waitFor(played / 2);
        measure.threads = threadsOf(QCoreApplication::applicationPid());
        waitFor(played / 2);
        measure.cpu = ownCpuSeconds() - before;
    }
    delete overlay;
    delete controller;
    return measure;
}

// mpv on its own, with the options the app gives libmpv.
Measure measureMpv(const QString &file)
{
    QStringList arguments{"--no-config", "--no-video", "--load-scripts=no", "--ytdl=no", "--input-default-bindings=no"};
    for (const MpvEngine::Option &option : audioOptions)
        arguments << QStringLiteral("--%1=%2").arg(QString::fromUtf8(option.first), QString::fromUtf8(option.second));
    arguments << file;
    QProcess mpv;
    mpv.start(QStringLiteral("mpv"), arguments);
    Measure measure;
    if (!mpv.waitForStarted())
        return measure;
    // mpv's start-up (its own and the file's opening) is left out, as the app's is.
    waitFor(1s);
    const double before = processCpuSeconds(mpv.processId());
    waitFor(played / 2);
    measure.threads = threadsOf(mpv.processId());
    waitFor(played / 2);
    measure.cpu = processCpuSeconds(mpv.processId()) - before;
    mpv.terminate();
    mpv.waitForFinished();
    return measure;
}

}

int main(int argc, char **argv)
{
    // The heap is shared as in the program.
    zel::shareHeapArenas();
    QApplication app(argc, argv);
    const QString file = bench::benchMedia().longAudioFile();
    if (file.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the song\n");
        return 1;
    }
    const Measure mpv = measureMpv(file);
    const Measure player = measureApp(file);
    if (mpv.cpu <= 0 || player.cpu <= 0) {
        std::fprintf(stderr, "a player did not play (app %.2f s, mpv %.2f s)\n", player.cpu, mpv.cpu);
        return 1;
    }
    std::printf("audio_cpu %.2f %.2f %.3f\n", player.cpu, mpv.cpu, player.cpu / mpv.cpu);
    std::printf("audio_threads %d %d\n", player.threads, mpv.threads);
    return 0;
}

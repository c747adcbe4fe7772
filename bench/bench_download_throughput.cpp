// A large download through the file downloader against curl on the same loopback URL,
// and the memory the downloader needs while it streams. The origin is a separate
// process (python's http.server), so neither client shares a process with the server.
#include "BenchmarkRun.h"
#include "SmokeRun.h"
#include "platform/transfer/FileDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace zel;

namespace {

const qint64 kDownloadBytes = bench::sized(200LL * 1024 * 1024, 1024LL * 1024);

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Waits until the origin takes connections: a first round against a port that is not
// bound yet measures a refusal, not a download.
bool originAccepts(quint16 port)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void downloadThroughputAgainstCurl(benchmark::State &state)
{
    QTemporaryDir dir;
    {
        QFile file(dir.filePath(QStringLiteral("big.bin")));
        file.open(QIODevice::WriteOnly);
        file.resize(kDownloadBytes);
    }
    const quint16 port = freeLoopbackPort();
    QProcess origin;
    origin.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                             QStringLiteral("--directory"), dir.path()});
    if (!origin.waitForStarted()) {
        state.SkipWithError("python3 is missing");
        return;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/big.bin").arg(port);
    if (!originAccepts(port)) {
        state.SkipWithError("the origin did not start");
        return;
    }
    double curlSeconds = 0;
    double curlSyncedSeconds = 0;
    double ourSeconds = 0;
    qint64 peakAboveIdleKiB = 0;
    int round = 0;
    for (auto _ : state) {
        QProcess curl;
        QElapsedTimer timer;
        timer.start();
        // curl writes to the same disk as the downloader. The downloader syncs its file
        // before it renames it; curl leaves it in the page cache, so its time is also
        // taken with the file synced afterwards (coreutils sync of that one file).
        const QString curlFile = dir.filePath(QStringLiteral("curl.bin"));
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
        curl.waitForFinished(-1);
        curlSeconds += timer.nsecsElapsed() / 1e9;
        if (curl.exitCode() != 0 || QFileInfo(curlFile).size() != kDownloadBytes) {
            state.SkipWithError("curl did not download the file");
            break;
        }
        QProcess::execute(QStringLiteral("sync"), {curlFile});
        curlSyncedSeconds += timer.nsecsElapsed() / 1e9;
        QFile::remove(curlFile);

        FileDownloaderOptions options;
        options.baseDirectory = dir.filePath(QStringLiteral("data%1").arg(round));
        options.sharedDirectory = dir.filePath(QStringLiteral("shared"));
        FileDownloader downloader(options);
        QEventLoop loop;
        bool complete = false;
        QObject::connect(&downloader, &zel::FileDownloader::statusUpdated, &loop, [&](const zel::TransferStatusUpdate &u) {
            complete = u.status == zel::TransferStatus::complete;
            if (zel::isFinalTransferStatus(u.status) || u.status == zel::TransferStatus::waitingToRetry)
                loop.quit();
        });
        const qint64 idle = residentKiB();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peakAboveIdleKiB = std::max(peakAboveIdleKiB, residentKiB() - idle); });
        sampler.start(20);
        zel::TransferTask task;
        task.taskId = QStringLiteral("big%1").arg(round);
        task.url = url;
        task.filename = task.taskId + QStringLiteral(".bin");
        task.directory = task.group = QStringLiteral("zel_downloads");
        timer.restart();
        downloader.enqueue(task);
        loop.exec();
        ourSeconds += timer.nsecsElapsed() / 1e9;
        if (!complete || QFileInfo(downloader.filePath(task)).size() != kDownloadBytes) {
            state.SkipWithError("the downloader did not download the file");
            break;
        }
        QFile::remove(downloader.filePath(task));
        ++round;
    }
    origin.kill();
    origin.waitForFinished();
    state.counters["throughput_ratio"] = curlSeconds / ourSeconds;
    state.counters["throughput_ratio_synced"] = curlSyncedSeconds / ourSeconds;
    state.counters["ours_MiB_per_s"] = kDownloadBytes / 1048576.0 * round / ourSeconds;
    state.counters["curl_MiB_per_s"] = kDownloadBytes / 1048576.0 * round / curlSeconds;
    state.counters["peak_rss_above_idle_MiB"] = peakAboveIdleKiB / 1024.0;
}

}

BENCHMARK(downloadThroughputAgainstCurl)->Unit(benchmark::kSecond)->Iterations(bench::rounds(3));

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runRegisteredBenchmarks(argc, argv);
}

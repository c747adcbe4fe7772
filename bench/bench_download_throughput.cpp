// A large download through the file downloader against curl on the same loopback URL,
// and the memory the downloader needs while it streams. The origin is a separate
// process (python's http.server), so neither client shares a process with the server.
#include "platform/transfer/FileDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace zel;

namespace {

constexpr qint64 kDownloadBytes = 200LL * 1024 * 1024;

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
    QThread::msleep(500); // the origin binds its port
    double curlSeconds = 0;
    double ourSeconds = 0;
    qint64 peakAboveIdleKiB = 0;
    int round = 0;
    for (auto _ : state) {
        QProcess curl;
        QElapsedTimer timer;
        timer.start();
        // curl writes to the same disk as the downloader, so both pay for the writes.
        const QString curlFile = dir.filePath(QStringLiteral("curl.bin"));
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
        curl.waitForFinished(-1);
        curlSeconds += timer.nsecsElapsed() / 1e9;
        QFile::remove(curlFile);

        FileDownloaderOptions options;
        options.baseDirectory = dir.filePath(QStringLiteral("data%1").arg(round));
        options.sharedDirectory = dir.filePath(QStringLiteral("shared"));
        FileDownloader downloader(options);
        QEventLoop loop;
        QObject::connect(&downloader, &zel::FileDownloader::statusUpdated, &loop, [&](const zel::TransferStatusUpdate &u) {
            if (zel::isFinalTransferStatus(u.status))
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
        QFile::remove(downloader.filePath(task));
        ++round;
    }
    origin.kill();
    origin.waitForFinished();
    state.counters["throughput_ratio"] = curlSeconds / ourSeconds;
    state.counters["ours_MiB_per_s"] = kDownloadBytes / 1048576.0 * round / ourSeconds;
    state.counters["curl_MiB_per_s"] = kDownloadBytes / 1048576.0 * round / curlSeconds;
    state.counters["peak_rss_above_idle_MiB"] = peakAboveIdleKiB / 1024.0;
}

}

BENCHMARK(downloadThroughputAgainstCurl)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole program left alone at Home in a signed-in service session (its queue holds
// a restored song, paused): the CPU it uses and how often its threads wake over a quiet
// stretch, and its resident memory. Prints
//   idle_home <cpu_percent> <wakeups_per_s> <rss_mb>
// A smoke run (ZEL_BENCH_SMOKE) measures one second, from as soon as Home has settled.
// Needs a display and a session bus with a keyring (bench/idle-home.sh gives both).
//   usage: idle_home [SECONDS]   (30 by default)
#include "ReturningListener.h"
#include "ProcessCpu.h"
#include "SmokeRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <cstdio>
#include <unistd.h>

using namespace zel;

namespace {

const unsigned long kStartSettling = bench::sized(5UL, 0UL);

// Context switches of each of the process's threads so far: each is a thread waking.
QHash<QString, qint64> threadWakeups(qint64 pid)
{
    QHash<QString, qint64> counts;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                counts[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return counts;
}

// The wakeups between two readings. Pools let their idle threads go a while after their
// last task, and an ended thread takes its count with it: a thread of both readings
// counts its difference, one born since all of its own, one ended meanwhile nothing.
qint64 wakeupsBetween(const QHash<QString, qint64> &before, const QHash<QString, qint64> &after)
{
    qint64 total = 0;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread)
        total += thread.value() - before.value(thread.key(), 0);
    return total;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int seconds = bench::sized(arguments.size() > 1 ? arguments.at(1).toInt() : 30, 1);
    bench::ReturningListener listener;
    if (!listener.prepare() || !listener.startAtHome())
        return 1;
    test::WholeApp &app = listener.app();
    const qint64 pid = app.processId();
    // Home answers settled while the last of the start still ends: artwork decoded on the
    // pool, the splash fading out. Idle is what follows, so the stretch starts later.
    QThread::sleep(kStartSettling);
    // Quiet from here: nothing asked of the program while it is measured.
    const double cpuBefore = processCpuSeconds(pid);
    const QHash<QString, qint64> wakeupsBefore = threadWakeups(pid);
    QElapsedTimer clock;
    clock.start();
    QThread::sleep(static_cast<unsigned long>(seconds));
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    std::printf("idle_home %.2f %.1f %.1f\n", 100.0 * (processCpuSeconds(pid) - cpuBefore) / elapsed,
                double(wakeupsBetween(wakeupsBefore, threadWakeups(pid))) / elapsed, bench::residentMegabytes(pid));
    return app.terminate() == 0 ? 0 : 1;
}

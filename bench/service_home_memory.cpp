// The resident memory of the whole program with Home shown in a signed-in service
// session whose queue restores a song, read 5 s after the start (or once Home shows,
// when that is later), over several starts. Prints one line per start (with whether
// libmpv was loaded by then) and the median:
//   service_home_rss <start> <MB> libmpv=<0|1>
//   service_home_rss median <MB>
// A smoke run (ZEL_BENCH_SMOKE) starts once and reads the memory as soon as Home shows.
// Needs a display and a session bus with a keyring (bench/run-startup-bench.sh gives
// both).
//   usage: service_home_memory [STARTS]
#include "BenchSupport.h"
#include "ReturningListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace zel;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int starts = bench::rounds(arguments.size() > 1 ? arguments.at(1).toInt() : 5);
    const int readAtMs = bench::sized(5000, 0);
    bench::ReturningListener listener;
    if (!listener.prepare())
        return 1;
    std::vector<double> resident;
    for (int start = 1; start <= starts; ++start) {
        QElapsedTimer clock;
        clock.start();
        if (!listener.startAtHome())
            return 1;
        QTest::qWait(std::max(0, readAtMs - int(clock.elapsed())));
        resident.push_back(bench::residentMegabytes(listener.app().processId()));
        std::printf("service_home_rss %d %.1f libmpv=%d\n", start, resident.back(),
                    int(bench::hasLibmpvLoaded(listener.app().processId())));
        std::fflush(stdout);
        if (listener.app().terminate() != 0) {
            listener.fail("stopping the program");
            return 1;
        }
    }
    std::printf("service_home_rss median %.1f\n", bench::median(resident));
    return 0;
}

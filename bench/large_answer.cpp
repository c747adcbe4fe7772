// Memory of the whole program around one very large search answer: a signed-in service
// session at Home searches once with the usual answer (so what the results page uses is
// loaded), then searches again while the service answers with about 20 MB, shows the
// results and goes to Home. Prints the resident memory before that search, the peak
// while it ran and the memory once Home has settled again:
//   large_answer <rss_before_mb> <rss_peak_mb> <rss_after_mb>
// A smoke run (ZEL_BENCH_SMOKE) answers with about 256 KB and reads the memory after at
// once. Needs a display and a session bus with a keyring (bench/large-answer.sh gives
// both).
#include "KeyFlows.h"
#include "ReturningListener.h"
#include "ScriptedSearch.h"
#include "SmokeRun.h"
#include "WholeAppSteps.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <cstdio>

using namespace zel;
using test::AppState;
using test::ScriptedCatalogue;
using test::WholeApp;

namespace {

const qsizetype kAnswerBytes = bench::sized<qsizetype>(20 * 1024 * 1024, 256 * 1024);
// Rounds of waiting a second for the memory to stop falling after Home shows again.
const int kSettleRounds = bench::sized(10, 0);

// The songs the search finds first, then songs that match as well, each with a long
// description, until the answer is about kAnswerBytes.
QJsonArray largeCatalogue(const QString &query)
{
    const test::CatalogueTitle &found = ScriptedCatalogue::albumSongs[0];
    QJsonArray records{QJsonObject{{"id", found.id}, {"title", found.name}, {"content_type", "song"}}};
    const QString description = QStringLiteral("A long description of the song. ").repeated(16);
    const qsizetype perRecord = description.size() + 80;
    for (qsizetype i = 0; i * perRecord < kAnswerBytes; ++i) {
        records.append(QJsonObject{{"id", QStringLiteral("filler-%1").arg(i)},
                                   {"title", QStringLiteral("%1 %2").arg(query).arg(i)},
                                   {"content_type", "song"},
                                   {"description", description}});
    }
    return records;
}

// Forgets the process's peak resident memory, so the next read is the peak from now on.
void resetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool searchAndGoHome(WholeApp &app, const QString &query)
{
    const QString title = ScriptedCatalogue::albumSongs[0].name;
    if (!test::searchInExplore(app, query) || !app.waitFor([&](const AppState &state) { return state.shows(title); }))
        return false;
    // From the search field down into the results, then away to Home.
    app.press({"Down"});
    return test::goToSection(app, "Home", "/");
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    bench::ReturningListener listener;
    if (!listener.prepare() || !listener.startAtHome())
        return 1;
    WholeApp &app = listener.app();
    const qint64 pid = app.processId();
    if (!searchAndGoHome(app, bench::ReturningListener::searchQuery)) {
        listener.fail("the first search");
        return 1;
    }
    const double before = bench::residentMegabytes(pid);

    const QString query = QStringLiteral("Tide");
    test::serveSearch(listener.service(), largeCatalogue(query));
    resetPeak(pid);
    if (!searchAndGoHome(app, query)) {
        listener.fail("the large search");
        return 1;
    }
    const double peak = peakMegabytes(pid);
    double after = bench::residentMegabytes(pid);
    for (int round = 0; round < kSettleRounds; ++round) {
        app.waitFor([](const AppState &state) { return state.location() == "/"; });
        QThread::sleep(1);
        const double now = bench::residentMegabytes(pid);
        if (now >= after)
            break;
        after = now;
    }
    std::printf("large_answer %.1f %.1f %.1f\n", before, peak, after);
    return app.terminate() == 0 ? 0 : 1;
}

// The downloads page holding 500 downloads while three transfers report progress: the
// time from the store publishing a change to the window having repainted what changed.
#include "BenchSupport.h"
#include "DownloadsPageWindow.h"
#include "DownloadStoreHarness.h"
#include "ScopedPreferences.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zel;
using namespace zel::test;

namespace {

// The store lists these beside the transfers, so each change reaches a page with many rows that
// did not change.
const int kIdleDownloads = bench::sized(500, 10);
constexpr int kTransfers = 3;
const int kTransferBytes = bench::sized(16 * 1024 * 1024, 1024 * 1024);

// Makes a single pass that gathers one sample per change signal, so its figures come from the
// samples and not from the iteration time, which spans the downloads as a whole. Store, page and
// clock are new in each pass.
void progressEventToRepaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ScopedStores stores;
        DownloadStoreHarness harness;
        setDownloadStore(harness.store.get());
        for (int i = 0; i < kIdleDownloads; ++i) {
            DownloadItem item;
            item.id = item.mediaId = QStringLiteral("idle-%1").arg(i);
            item.title = QStringLiteral("Idle download %1").arg(i);
            // No address: it fails at once and stays listed.
            QCoro::waitFor(harness.store->enqueue(item, QStringLiteral(" "), false));
        }
        const QByteArray content = sampleBytes(kTransferBytes);
        // The handler keeps its own reference to the bytes; QByteArray shares its data, so
        // capturing it copies nothing. At full size a body is 128 pieces of 128 KiB, which spreads
        // progress over many events.
        harness.api.server.route("/big.bin", [content](const RecordedRequest &request) {
            ScriptedResponse response = staticFileResponse(request, content);
            response.trickleMs = 2;
            response.trickleBytes = 128 * 1024;
            return response;
        });

        QElapsedTimer sinceChange;
        // Qt calls directly connected slots in the order they were connected. These two must come
        // before the page is made, so that the clock restarts before the page handles the signal
        // and its work is counted. Connecting them after the idle downloads are queued keeps those
        // out of the samples.
        QObject::connect(harness.store.get(), &DownloadStore::itemsChanged, [&sinceChange] { sinceChange.start(); });
        QObject::connect(harness.store.get(), &DownloadStore::itemProgressed, [&sinceChange] { sinceChange.start(); });
        zel::bench::DownloadsPageWindow page;
        QWidget &window = page.window;
        QApplication::processEvents();
        std::vector<double> samples;
        // Connected after the page: it runs once the page has taken the change.
        const auto repainted = [&] {
            // Delivers pending update requests to all widgets now, inside the slot, so the
            // painting is over before the clock is read. Left to the event loop, it would fall
            // outside the sample.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            samples.push_back(double(sinceChange.nsecsElapsed()) / 1000.0);
        };
        QObject::connect(harness.store.get(), &DownloadStore::itemsChanged, &window, repainted);
        QObject::connect(harness.store.get(), &DownloadStore::itemProgressed, &window, repainted);
        state.ResumeTiming();

        for (int i = 0; i < kTransfers; ++i) {
            DownloadItem item;
            item.id = item.mediaId = QStringLiteral("big-%1").arg(i);
            item.title = QStringLiteral("Transfer %1").arg(i);
            QCoro::waitFor(harness.store->enqueue(item, harness.url("/big.bin"), false));
        }
        // Two minutes at most; past that the wait ends and the report covers the samples taken so
        // far.
        const QDeadlineTimer deadline(120'000);
        const auto allSettled = [&] {
            for (int i = 0; i < kTransfers; ++i) {
                if (!harness.settled(QStringLiteral("big-%1").arg(i)))
                    return false;
            }
            return true;
        };
        while (!allSettled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        // Reporting and teardown stay out of the iteration time. The frame is deleted before the
        // store is unset.
        state.PauseTiming();
        bench::reportMedianAndP95(state, samples, "us");
        state.counters["events"] = double(samples.size());
        delete page.frame;
        setDownloadStore(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(progressEventToRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv) { return zel::bench::runOffscreenBenchmarks(argc, argv); }

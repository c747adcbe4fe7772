// Opening a detail page whose bundle the cache already holds: from the route building
// the page to the window having painted it, offscreen. The album page of the sample
// catalogue, opened once beforehand so every later open is served from the cache.
#include "BenchSupport.h"
#include "FakeClock.h"
#include "ScopedPreferences.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "features/details/data/DetailRepository.h"
#include "features/details/screens/AlbumDetailScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace zel;
using namespace zel::test;

namespace {

void cachedDetailPageToPainted(benchmark::State &state)
{
    ScopedStores stores;
    FakeClock clock;
    AppCache cache;
    setAppCache(&cache);
    ValueNotifier<QString> profile(QStringLiteral("p1"));
    setActiveProfileIdNotifier(&profile);
    const DetailRepository samples;
    QWidget window;
    window.resize(900, 900);
    window.show();
    {
        // Fills the cache: the sample catalogue answers after its latency on the app clock.
        AlbumDetailScreen warm(QStringLiteral("al1"), samples, &window);
        for (int i = 0; i < 10; ++i) {
            clock.advance(std::chrono::milliseconds(300));
            QCoreApplication::processEvents();
        }
    }
    std::vector<double> samplesMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *page = new AlbumDetailScreen(QStringLiteral("al1"), samples, &window);
        page->resize(window.size());
        page->show();
        window.repaint();
        samplesMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (!page->findChild<QWidget *>(QStringLiteral("detail-hero")))
            state.SkipWithError("the page was not served from the cache");
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    bench::reportMedianAndP95(state, samplesMs, "ms");
    setActiveProfileIdNotifier(nullptr);
    setAppCache(nullptr);
}

BENCHMARK(cachedDetailPageToPainted)->Iterations(bench::rounds(30))->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv) { return zel::bench::runOffscreenBenchmarks(argc, argv); }

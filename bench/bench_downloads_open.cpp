// Opening the downloads page over a seeded store of 10 and of 1,000 downloads: the time
// from making the page to its first frame (built, laid out and painted), the median of
// a few openings; prints "downloads_open <n> <ms>" per size.
#include "BenchSupport.h"
#include "DownloadsPageWindow.h"
#include "DownloadStoreHarness.h"
#include "ScopedPreferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace zel;
using namespace zel::test;

namespace {

const int kOpenings = bench::rounds(5);

// Downloads of every kind that fail at once (no address) and stay listed; every tenth an
// episode of one of a few series, so the groups are there too.
void seed(DownloadStore &store, int count)
{
    for (int i = 0; i < count; ++i) {
        DownloadItem item;
        item.id = item.mediaId = QStringLiteral("listed-%1").arg(i);
        item.title = QStringLiteral("Listed download %1").arg(i);
        item.kind = i % 3 == 0 ? MediaKind::movie : MediaKind::song;
        if (i % 10 == 0) {
            item.kind = MediaKind::series;
            item.seriesId = QStringLiteral("series-%1").arg(i % 4);
            item.subtitle = QStringLiteral("Series %1").arg(i % 4);
        }
        QCoro::waitFor(store.enqueue(item, QStringLiteral(" "), false));
    }
}

double openOnce()
{
    QElapsedTimer clock;
    clock.start();
    bench::DownloadsPageWindow page;
    QApplication::processEvents();
    // Posted paints land as update requests: the first frame is painted once none is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
    delete page.frame;
    QApplication::processEvents();
    return milliseconds;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new GlassScrollBarStyle);
    for (const int count : bench::sized<std::vector<int>>({10, 1000}, {10})) {
        ScopedStores stores;
        DownloadStoreHarness harness;
        setDownloadStore(harness.store.get());
        seed(*harness.store, count);
        // The first opening of a run also fills the fonts' and styles' caches.
        openOnce();
        std::vector<double> times;
        for (int i = 0; i < kOpenings; ++i)
            times.push_back(openOnce());
        std::printf("downloads_open %d %.1f\n", count, bench::median(times));
        std::fflush(stdout);
        setDownloadStore(nullptr);
    }
    return 0;
}

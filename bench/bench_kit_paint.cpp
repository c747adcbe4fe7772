#include "core/models/MediaItem.h"
#include "core/widgets/ArtworkImageCache.h"
#include "core/widgets/ArtworkUrl.h"
#include "core/widgets/GlassMediaCard.h"
#include "core/widgets/HorizontalMediaRail.h"
#include "core/widgets/MediaCardGrid.h"
#include "core/widgets/VirtualCells.h"
#include "platform/glass/GlassSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace zel;

namespace {

MediaItem benchItem(int n, MediaKind kind)
{
    return MediaItem(MediaItem::Fields{
        .id = QStringLiteral("item-%1").arg(n),
        .title = QStringLiteral("A title long enough to be elided %1").arg(n),
        .subtitle = QStringLiteral("Artist %1").arg(n % 17),
        .kind = kind,
        .artSeed = n,
        .artworkUrl = QStringLiteral("https://img.example/media-file/%1?w=1280").arg(n),
        .views = 1200 * n,
        .releasedAt = QDateTime(QDate(2024, 3, 1 + n % 28), QTime(12, 0), Qt::UTC),
    });
}

// Puts decoded artwork for the item into the cache, as if it had been downloaded.
void primeArtwork(ArtworkImageCache &cache, const MediaItem &item, qreal cardWidth)
{
    const QSizeF logical(cardWidth, GlassMediaCard::artworkHeightFor(item.shape(), cardWidth));
    const QSize pixels = *artworkDecodeSize(logical, 1.0);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(int(item.artSeed() * 37 % 360), 140, 200));
    cache.remember(artworkUrlForSize(*item.artworkUrl(), cardWidth, 1.0), pixels, image);
}

// Renders the widget once per iteration and reports the median frame time.
void measureFrames(benchmark::State &state, QWidget &widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        widget.render(&frame);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.constBits());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds.empty() ? 0 : milliseconds[milliseconds.size() / 2];
}

struct ScopedCache {
    QTemporaryDir dir;
    ArtworkImageCache cache{dir.path()};
    ScopedCache() { setAppArtworkCache(&cache); }
    ~ScopedCache() { setAppArtworkCache(nullptr); }
};

void BM_RailOf30CardsWithArtwork(benchmark::State &state)
{
    ScopedCache scoped;
    constexpr qreal cardWidth = 170;
    QList<MediaItem> items;
    for (int i = 0; i < 30; ++i) {
        items << benchItem(i, MediaKind::movie);
        primeArtwork(scoped.cache, items.last(), cardWidth);
    }
    GlassScaffold window;
    window.resize(1280, 400);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new HorizontalMediaRail(
        {.railId = QStringLiteral("bench"),
         .height = qCeil(GlassMediaCard::heightFor(MediaShape::poster, cardWidth, 1.0)),
         .itemCount = int(items.size()),
         .itemWidth = cardWidth,
         .itemBuilder = [&](int i) { return new GlassMediaCard(items.at(i), cardWidth, {.onTap = [] {}, .onPlay = [] {}}); },
         .snapStride = cardWidth + 20}));
    window.show();
    QApplication::processEvents();
    measureFrames(state, window);
}
BENCHMARK(BM_RailOf30CardsWithArtwork)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_GridOf200CardsWithArtwork(benchmark::State &state)
{
    ScopedCache scoped;
    QList<MediaItem> items;
    for (int i = 0; i < 200; ++i)
        items << benchItem(i, MediaKind::album);
    QScrollArea page;
    page.resize(1280, 900);
    page.setWidgetResizable(true);
    auto *grid = new MediaCardGrid(int(items.size()), MediaShape::square, [&](int i, qreal width) {
        return new GlassMediaCard(items.at(i), width, {.onTap = [] {}});
    });
    page.setWidget(grid);
    page.show();
    QApplication::processEvents();
    for (const MediaItem &item : items)
        primeArtwork(scoped.cache, item, grid->cardWidth());
    // Cards built before the cache was primed show their art from the next build on.
    grid->cells()->setCount(0);
    grid->cells()->setCount(int(items.size()));
    QApplication::processEvents();
    measureFrames(state, page);
}
BENCHMARK(BM_GridOf200CardsWithArtwork)->Unit(benchmark::kMillisecond)->Iterations(200);

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "BenchSupport.h"
#include "core/models/MediaItem.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/media/VirtualCells.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "platform/glass/surfaces/GlassSurface.h"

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

// Renders the whole widget once per iteration into a frame of the given pixel ratio.
void measureFrames(benchmark::State &state, QWidget &widget)
{
    const qreal ratio = qreal(state.range(0));
    QImage frame(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        widget.render(&frame);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.constBits());
    }
    bench::reportMedianAndP95(state, milliseconds, "ms");
}

struct ScopedCache {
    QTemporaryDir dir;
    ArtworkImageCache cache{dir.path()};
    ScopedCache() { setAppArtworkCache(&cache); }
    ~ScopedCache() { setAppArtworkCache(nullptr); }
};

constexpr qreal posterWidth = 170;

HorizontalMediaRail *posterRail(const QString &id, const QList<MediaItem> &items)
{
    return new HorizontalMediaRail(
        {.railId = id,
         .height = qCeil(GlassMediaCard::heightFor(MediaShape::poster, posterWidth, 1.0)),
         .itemCount = int(items.size()),
         .itemWidth = posterWidth,
         .itemBuilder = [items](int i) {
             return new GlassMediaCard(items.at(i), posterWidth, {.onTap = [] {}, .onPlay = [] {}});
         },
         .snapStride = posterWidth + HorizontalMediaRailTokens::spacing});
}

// Hosts a page's content the way the screens host theirs: in a frameless, see-through
// scroll area filling the window, over the window's glass background.
QScrollArea *screenScrollArea(GlassScaffold &window, QWidget *content)
{
    auto *frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *view = new QScrollArea;
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->viewport()->setAutoFillBackground(false);
    frame->addWidget(view);
    view->setWidget(content);
    // The scroll area turns its widget's background fill on: the glass shows instead.
    content->setAutoFillBackground(false);
    return view;
}

QList<MediaItem> primedPosters(ScopedCache &scoped, int first, int count)
{
    QList<MediaItem> items;
    for (int i = first; i < first + count; ++i) {
        items << benchItem(i, MediaKind::movie);
        primeArtwork(scoped.cache, items.last(), posterWidth);
    }
    return items;
}

void BM_RailOf30CardsWithArtwork(benchmark::State &state)
{
    ScopedCache scoped;
    GlassScaffold window;
    window.resize(1280, 400);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(posterRail(QStringLiteral("bench"), primedPosters(scoped, 0, 30)));
    window.show();
    QApplication::processEvents();
    measureFrames(state, window);
}
BENCHMARK(BM_RailOf30CardsWithArtwork)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(200));

void BM_GridOf200CardsWithArtwork(benchmark::State &state)
{
    ScopedCache scoped;
    QList<MediaItem> items;
    for (int i = 0; i < 200; ++i)
        items << benchItem(i, MediaKind::album);
    GlassScaffold window;
    window.resize(1280, 900);
    auto *grid = new MediaCardGrid(int(items.size()), MediaShape::square, [&](int i, qreal width) {
        return new GlassMediaCard(items.at(i), width, {.onTap = [] {}});
    });
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid);
    screenScrollArea(window, content);
    window.show();
    QApplication::processEvents();
    for (const MediaItem &item : items)
        primeArtwork(scoped.cache, item, grid->cardWidth());
    // Cards built before the cache was primed show their art from the next build on.
    grid->cells()->setCount(0);
    grid->cells()->setCount(int(items.size()));
    QApplication::processEvents();
    measureFrames(state, window);
}
BENCHMARK(BM_GridOf200CardsWithArtwork)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(200));

// A home page of five titled rails in a 1920×1080 window, scrolled up and down in
// fixed steps the way a wheel scrolls it: each frame moves the page's scroll bar and
// lets the window repaint whatever that invalidated (cards coming into reach are
// built in the same frame). An opaque page (one that paints the scaffold's background
// itself, as the home and library pages do) lets the window move the pixels already
// there and paint only the strip that scrolls in; a see-through page, like one under a
// translucent layer, repaints all.
void BM_FiveRailPageScroll(benchmark::State &state)
{
    const bool opaque = state.range(0) != 0;
    constexpr int rails = 5;
    constexpr int cardsPerRail = 30;
    constexpr int step = 40;
    ScopedCache scoped;
    GlassScaffold window;
    window.resize(1920, 1080);
    QWidget *page = opaque ? new GlassScaffold : new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    for (int r = 0; r < rails; ++r) {
        column->addWidget(new GlassSectionHeader(QStringLiteral("Rail %1").arg(r + 1), QStringLiteral("See All"), [] {}));
        column->addWidget(posterRail(QStringLiteral("rail-%1").arg(r), primedPosters(scoped, r * cardsPerRail, cardsPerRail)));
    }
    QScrollArea *view = screenScrollArea(window, page);
    page->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    window.show();
    QApplication::processEvents();

    bench::scrollInSteps(state, view->verticalScrollBar(), step);
}
BENCHMARK(BM_FiveRailPageScroll)->ArgName("opaque")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(200));

}

int main(int argc, char **argv) { return zel::bench::runOffscreenBenchmarks(argc, argv); }

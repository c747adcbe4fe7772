/*
 * Measures three stages of showing the home feed: decoding it from JSON, reading a value back from
 * the cache, and building and painting the page from a cached feed. Numbered media items made by
 * one function feed all three, so the input is the same on every run. Decoding uses a large feed
 * written out by the model's own encoder, while the page test uses the built-in catalogue or a
 * smaller feed without artwork addresses. Setup happens before each timed loop.
 */
#include "BenchSupport.h"
#include "core/cache/AsyncCache.h"
#include "core/data/DemoCatalog.h"
#include "core/data/DemoCatalogRepository.h"
#include "core/models/HomeFeed.h"
#include "features/home/screens/HomeScreen.h"
#include "HomeFixture.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QJsonDocument>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <any>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// A feed shaped like a busy home screen: mostly full items in many rails.
constexpr int kSections = 64;
// With 64 sections this gives 3,200 rail items; four further lists of 20 bring the feed to 3,280.
constexpr int kItemsPerSection = 50;
constexpr int kListItems = 20;

// Derives every varying field from n alone. For n = 42 that is a movie of 2017 by artist-42,
// premium, with 714 views and released on 15 January 2024.
MediaItem benchItem(int n)
{
    const QString id = QStringLiteral("item-%1").arg(n);
    // The seed's factor is a 64-bit literal because the product passes the int range from n =
    // 2148, and the generated feed goes up to 3279. The release day is 1 + n % 28, so it stays
    // between 1 and 28 and the date is valid.
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Title of %1").arg(id),
        .subtitle = QStringLiteral("Subtitle of %1").arg(id),
        .kind = n % 3 == 0 ? MediaKind::movie : MediaKind::song,
        .artSeed = 1'000'003LL * n,
        .source = MediaSource(QUrl(QStringLiteral("https://media.example/a/%1.m3u8").arg(id)), std::nullopt, 3min),
        .genre = QStringLiteral("Drama"),
        .year = 2000 + n % 25,
        .rating = 3.5,
        .artistId = QStringLiteral("artist-%1").arg(n % 97),
        .description = QStringLiteral("A description long enough to look like the ones the service sends."),
        .advisories = {QStringLiteral("language")},
        .premiumFlag = n % 2 == 0,
        .artworkUrl = QStringLiteral("https://img.example/art/%1.jpg").arg(id),
        .contentRating = ContentRating(false, false, 12, QStringLiteral("PG-13")),
        .artistName = QStringLiteral("Artist %1").arg(n % 97),
        .views = n * 17,
        .releasedAt = QDateTime(QDate(2024, 1, 1 + n % 28), QTime(12, 0), Qt::UTC),
    });
}

// The compact JSON together with the number of media items made for it, which the decoding
// benchmark needs for its throughput.
struct GeneratedFeed {
    QByteArray text;
    qint64 items = 0;
};

GeneratedFeed generateFeed()
{
    int next = 0;
    // The counter is captured by reference, so numbering runs on from list to list and no id
    // occurs twice in the feed.
    auto items = [&next](int count) {
        QList<MediaItem> list;
        for (int i = 0; i < count; ++i)
            list.append(benchItem(next++));
        return list;
    };
    QList<SliderItem> sliders;
    for (const MediaItem &item : items(kListItems))
        sliders.append(
            SliderItem(QStringLiteral("NEW"), item.title(), item.subtitle(), item.artSeed(), item.id(), item));
    QList<MediaSection> sections;
    for (int s = 0; s < kSections; ++s)
        sections.append(MediaSection(QStringLiteral("rail-%1").arg(s), QStringLiteral("Rail %1").arg(s),
                                     items(kItemsPerSection)));
    QList<HistoryEntry> history;
    for (const MediaItem &item : items(kListItems))
        history.append(HistoryEntry(item, 0.5));
    // C++ leaves open which of the last two lists is built first, so their item numbers may swap
    // between compilers; the total does not depend on it.
    const HomeFeed feed(sliders, sections, history, items(kListItems), items(kListItems));
    return {QJsonDocument(feed.toJson()).toJson(QJsonDocument::Compact), next};
}

void decodeHomeFeed(benchmark::State &state)
{
    const GeneratedFeed feed = generateFeed();
    for (auto _ : state) {
        // Both steps are timed together: parsing the text and mapping the object to the model.
        const HomeFeed decoded = HomeFeed::fromJson(QJsonDocument::fromJson(feed.text).object());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * feed.items);
    state.SetBytesProcessed(state.iterations() * feed.text.size());
    state.counters["feed_bytes"] = double(feed.text.size());
}
BENCHMARK(decodeHomeFeed)->Unit(benchmark::kMillisecond);

void cacheHit(benchmark::State &state)
{
    AsyncCache<std::any> cache(64);
    const QString key = QStringLiteral("movie:42");
    cache.put(key, std::any(benchItem(42)));
    // Yields an empty value. The key was filled above, so the reads are meant to be answered from
    // the cache without it.
    const AsyncCache<std::any>::Loader loader = []() -> QCoro::Task<std::any> { co_return std::any(); };
    std::any value;
    // A caller awaits the read, as a repository does.
    auto read = [&]() -> QCoro::Task<void> { value = co_await cache.get(key, loader); };
    for (auto _ : state) {
        // A QCoro task starts running when called, so no event loop is needed as long as the
        // awaited read completes without suspending. The lambdas are named variables because a
        // coroutine reaches its captures through the closure, which has to outlive it.
        read();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cacheHit);

// A feed of `rails` rails of `perRail` items each under five slides, without artwork
// addresses, so that nothing waits for a download.
HomeFeed railsFeed(int rails, int perRail)
{
    // The slides are built first and take numbers 0 to 4, so with 30 items a rail the first rail
    // holds 5 to 34. Twelve such rails make 365 items in all.
    int next = 0;
    auto items = [&next](int count) {
        QList<MediaItem> list;
        for (int i = 0; i < count; ++i) {
            MediaItem::Fields fields = benchItem(next++).fields();
            fields.artworkUrl.reset();
            list.append(MediaItem(fields));
        }
        return list;
    };
    QList<SliderItem> sliders;
    for (const MediaItem &item : items(5))
        sliders.append(SliderItem(QStringLiteral("NEW"), item.title(), item.subtitle(), item.artSeed(), item.id(), item));
    QList<MediaSection> sections;
    for (int s = 0; s < rails; ++s)
        sections.append(MediaSection(QStringLiteral("rail-%1").arg(s), QStringLiteral("Rail %1").arg(s), items(perRail)));
    return HomeFeed(sliders, sections, {}, {}, {});
}

// The home page over a feed already in the cache, in a 1920×1080 window: from
// constructing the page to the window painted with every rail in view. Argument 0 is
// the built-in catalogue, 1 a feed of 12 rails of 30 items.
void BM_HomeFirstPaintFromCachedFeed(benchmark::State &state)
{
    test::HomeFixture home;
    // The viewer is known at once, so each page's load ends with its round instead of
    // waiting past the benchmark on a lookup nobody answers.
    home.answerProfile(std::nullopt);
    const HomeFeed feed = state.range(0) == 0 ? demoHomeFeed() : railsFeed(12, 30);
    // The feed must be in place under the repository's own key before a page is made, or the page
    // would not start from a cached feed.
    home.cache.home().put(DemoCatalogRepository::kHomeKey, feed, 0);
    DemoCatalogRepository repository;
    GlassScaffold window;
    window.resize(1920, 1080);
    auto *frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    // The empty window is shown and painted before the loop, so its own first appearance is not
    // part of the first sample.
    window.show();
    QApplication::processEvents();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *screen = new HomeScreen(repository, home.services(), &window);
        frame->addWidget(screen);
        screen->show();
        // Lays the page out and paints the window.
        QApplication::processEvents();
        // Manual time is given in seconds; the next line keeps the sample in milliseconds for the
        // median and 95th percentile. Both are taken before the page is deleted, so teardown is
        // not counted.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete screen;
        // Destroys what was handed to deleteLater. Processing events outside a running event loop
        // can leave such objects waiting, and they would pile up from round to round.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rails"] = double(feed.sections().size());
    bench::reportMedianAndP95(state, milliseconds, "ms");
}
BENCHMARK(BM_HomeFirstPaintFromCachedFeed)
    ->ArgName("rails12x30")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::rounds(60));

}

int main(int argc, char **argv) { return zel::bench::runOffscreenBenchmarks(argc, argv); }

// Reading a large search answer, the built-in search as the user types, and scrolling
// the explore page's result grid.
#include "BenchSupport.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "features/explore/data/SearchResultsPage.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/screens/ExploreScreen.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "ScopedPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace zel;

namespace {

// A search answer of about 2 MB, shaped like the service's.
QByteArray generateSearchAnswer()
{
    QJsonArray items;
    // About 420 bytes an item.
    for (int n = 0; n < 5000; ++n) {
        const QString id = QStringLiteral("item-%1").arg(n);
        items.append(QJsonObject{
            {"id", id},
            {"content_type", n % 3 == 0 ? "movie" : "song"},
            {"kind", n % 7 == 0 ? "podcast_episode" : "song"},
            {"title", QStringLiteral("Title of %1").arg(id)},
            {"subtitle", QStringLiteral("Subtitle of %1").arg(id)},
            {"stream_url", QStringLiteral("https://media.example/a/%1.m3u8").arg(id)},
            {"duration_ms", 180000 + n},
            {"parent_id", QStringLiteral("album-%1").arg(n % 50)},
            {"is_premium", n % 2 == 0},
            {"artwork_url", QStringLiteral("https://img.example/art/%1.jpg").arg(id)},
            {"artist_name", QStringLiteral("Artist %1").arg(n % 97)},
            {"views", n * 17},
            {"released_at", "2024-03-05T10:00:00Z"},
            {"you_source", "saved"},
        });
    }
    return QJsonDocument(QJsonObject{{"items", items}, {"meta", QJsonObject{{"total", items.size()}}}})
        .toJson(QJsonDocument::Compact);
}

const QByteArray &searchAnswer()
{
    static const QByteArray text = generateSearchAnswer();
    return text;
}

// Parsing alone, then parsing and mapping, timed in the same run; "ratio" is how many
// times longer the whole read takes than the parse.
void BM_SearchAnswerMapVsParse(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration parsing{}, reading{};
    for (auto _ : state) {
        auto start = Clock::now();
        QJsonDocument parsed = QJsonDocument::fromJson(searchAnswer());
        benchmark::DoNotOptimize(parsed);
        parsing += Clock::now() - start;

        start = Clock::now();
        const SearchResultsPage page =
            SearchResultsPage::fromResponse(QJsonDocument::fromJson(searchAnswer()).object(), 1, 20);
        benchmark::DoNotOptimize(page.items.size());
        reading += Clock::now() - start;
    }
    state.counters["bytes"] = double(searchAnswer().size());
    state.counters["parse_ms"] = std::chrono::duration<double, std::milli>(parsing).count() / double(state.iterations());
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(reading).count() / double(state.iterations());
    state.counters["ratio"] = double(reading.count()) / double(parsing.count());
}
BENCHMARK(BM_SearchAnswerMapVsParse)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(10));

// One built-in search per keystroke of "neon lights", without the simulated latency.
void BM_BuiltInSearchPerKeystroke(benchmark::State &state)
{
    const QString typed = QStringLiteral("neon lights");
    const QString prefix = typed.left(int(state.range(0)));
    ExploreResultsFilter filter;
    filter.q = prefix;
    for (auto _ : state) {
        const SearchResultsPage page = searchBuiltInCatalogue(filter, 1, 20);
        benchmark::DoNotOptimize(page.total);
    }
}
BENCHMARK(BM_BuiltInSearchPerKeystroke)
    ->DenseRange(1, 11)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::rounds(9))
    ->ReportAggregatesOnly(true); // mean, median and spread of the repetitions

// Answers every search with the same long page of albums.
class LongResultPage final : public SearchResultsRepository {
public:
    explicit LongResultPage(int count)
    {
        for (int n = 0; n < count; ++n)
            m_items << MediaItem(MediaItem::Fields{.id = QStringLiteral("album-%1").arg(n),
                                                   .title = QStringLiteral("An album title long enough to elide %1").arg(n),
                                                   .subtitle = QStringLiteral("Artist %1").arg(n % 17),
                                                   .kind = MediaKind::album,
                                                   .artSeed = n});
    }
    const QList<MediaItem> &items() const { return m_items; }
    QCoro::Task<SearchResultsPage> search(ExploreResultsFilter, int page, int pageSize) const override
    {
        SearchResultsPage result;
        result.items = m_items;
        result.total = int(m_items.size());
        result.page = page;
        result.pageSize = pageSize;
        co_return result;
    }

private:
    QList<MediaItem> m_items;
};

// The album results of the explore page (200 cards, 1920×1080) scrolled down and up in
// steps of 40 px, each step with the repaint it causes; argument 0 is the kit's bare
// card grid of the same cards in a scroll view, 1 the explore page with its header,
// toolbar and pager, so the page's own cost shows beside the grid's.
void BM_ExploreResultGridScroll(benchmark::State &state)
{
    const bool page = state.range(0) != 0;
    constexpr int step = 40;
    test::ScopedStores stores;
    LongResultPage results(200);
    setAppSearchResultsRepository(&results);
    GlassScaffold window;
    window.resize(1920, 1080);
    auto *frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    QScrollArea *view = nullptr;
    if (page) {
        auto *screen = new ExploreScreen(ExploreResultsFilter::fromUri(QUrl(QStringLiteral("/explore?tab=albums&q=a"))));
        frame->addWidget(screen);
        window.show();
        while (!screen->body() || screen->body()->objectName() != QLatin1String("explore-results"))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view = screen->findChild<QScrollArea *>(QStringLiteral("explore-body"));
    } else {
        view = new QScrollArea;
        view->setFrameShape(QFrame::NoFrame);
        view->setWidgetResizable(true);
        view->viewport()->setAutoFillBackground(false);
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(32, 0, 32, 0);
        const QList<MediaItem> items = results.items();
        column->addWidget(new MediaCardGrid(int(items.size()), MediaShape::square, [items](int i, qreal width) {
            return new GlassMediaCard(items.at(i), width, {.onTap = [] {}});
        }));
        view->setWidget(box);
        frame->addWidget(view);
        window.show();
    }
    QApplication::processEvents();

    bench::scrollInSteps(state, view->verticalScrollBar(), step);
    setAppSearchResultsRepository(nullptr);
}
BENCHMARK(BM_ExploreResultGridScroll)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::rounds(300));

}

int main(int argc, char **argv) { return zel::bench::runOffscreenBenchmarks(argc, argv); }

// Reading a large search answer, and the built-in search as the user types.
#include "features/explore/SearchResultsPage.h"
#include "features/explore/SearchResultsRepository.h"

#include <QJsonArray>
#include <QJsonDocument>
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
BENCHMARK(BM_SearchAnswerMapVsParse)->Unit(benchmark::kMillisecond)->Iterations(10);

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
    ->Repetitions(9)
    ->ReportAggregatesOnly(true); // mean, median and spread of the repetitions

}

BENCHMARK_MAIN();

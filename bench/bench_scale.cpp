// Costs that should grow no faster than the work: each case runs at two sizes and prints
// one line "scale <case> <n1> <ms1> <n2> <ms2>", the medians of several runs, so the
// cost per unit of both sizes can be compared.
#include "BenchSupport.h"
#include "DownloadsPageWindow.h"
#include "base/NetworkTypeSignal.h"
#include "DownloadStoreHarness.h"
#include "ScopedPreferences.h"
#include "core/data/DemoCatalog.h"
#include "core/downloads/DownloadEngine.h"
#include "core/history/WatchHistoryStore.h"
#include "core/models/HomeFeed.h"
#include "features/auth/controllers/GuestDataMigration.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "features/explore/data/SearchResultsPage.h"
#include "features/home/data/HomeFeedResponse.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"
#include "features/player/data/LyricsParser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zel;
using namespace zel::test;

namespace {

// The median of `repetitions` runs of `run`, which answers the milliseconds it measured.
double medianOf(int repetitions, const std::function<double()> &run)
{
    std::vector<double> times(size_t(std::max(1, bench::rounds(repetitions))));
    for (double &time : times)
        time = run();
    return bench::median(times);
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void printCase(const char *name, qint64 n1, double ms1, qint64 n2, double ms2)
{
    std::printf("scale %s %lld %.3f %lld %.3f\n", name, static_cast<long long>(n1), ms1, static_cast<long long>(n2), ms2);
    std::fflush(stdout);
}

// An item as the service's list endpoints send it.
QJsonObject catalogueEntry(const MediaItem &item, const QString &idSuffix)
{
    QJsonObject json{{"id", item.id() + idSuffix},
                     {"title", item.title()},
                     {"subtitle", item.subtitle()},
                     {"content_type", mediaKindName(item.kind())},
                     {"is_premium", item.isPremium()},
                     {"views", item.views().value_or(1234)}};
    if (item.source()) {
        const std::optional<QUrl> &url = item.source()->audioUrl() ? item.source()->audioUrl() : item.source()->videoUrl();
        if (url)
            json.insert("stream_url", url->toString());
        json.insert("duration_ms", qint64(item.source()->duration().count() / 1000));
    }
    if (item.albumId())
        json.insert("parent_id", *item.albumId());
    json.insert("artwork_url", item.artworkUrl().value_or(QStringLiteral("https://img.example/%1.jpg").arg(item.id())));
    if (item.artistName())
        json.insert("artist_name", *item.artistName());
    if (item.albumName())
        json.insert("album_name", *item.albumName());
    json.insert("released_at", item.releasedAt().value_or(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC))
                                   .toString(Qt::ISODateWithMs));
    if (!item.advisories().isEmpty())
        json.insert("content_advisory", QJsonArray::fromStringList(item.advisories()));
    if (item.contentRating())
        json.insert("content_rating", item.contentRating()->toJson());
    return json;
}

// The sample catalogue's home feed as the service would send it, its slides and rails
// repeated `copies` times.
QByteArray homeFeedText(int copies)
{
    const HomeFeed &feed = demoHomeFeed();
    QJsonArray sliders;
    QJsonArray sections;
    for (int copy = 0; copy < copies; ++copy) {
        const QString suffix = QStringLiteral("-%1").arg(copy);
        for (const SliderItem &slide : feed.effectiveSlides()) {
            if (slide.item())
                sliders.append(catalogueEntry(*slide.item(), suffix));
        }
        for (const MediaSection &section : feed.sections()) {
            QJsonArray items;
            for (const MediaItem &item : section.items())
                items.append(catalogueEntry(item, suffix));
            sections.append(QJsonObject{{"id", section.id() + suffix}, {"title", section.title()}, {"items", items}});
        }
    }
    QJsonObject json{{"sliders", sliders}, {"sections", sections}};
    if (!feed.featured().isEmpty())
        json.insert("featured", catalogueEntry(feed.featured().first(), QString()));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

void homeFeed()
{
    constexpr int kRepetitions = 41;
    double decode[2];
    double parse[2];
    const int copies[2] = {1, 16};
    for (int i = 0; i < 2; ++i) {
        const QByteArray text = homeFeedText(copies[i]);
        const QJsonObject parsed = QJsonDocument::fromJson(text).object();
        decode[i] = medianOf(kRepetitions, [&] {
            return millisecondsOf([&] {
                const HomeFeed feed = homeFeedFromResponse(parsed);
                benchmark::DoNotOptimize(feed);
            });
        });
        parse[i] = medianOf(kRepetitions, [&] {
            return millisecondsOf([&] {
                const QJsonDocument document = QJsonDocument::fromJson(text);
                benchmark::DoNotOptimize(document);
            });
        });
    }
    printCase("home_feed_decode", copies[0], decode[0], copies[1], decode[1]);
    printCase("home_feed_raw_parse", copies[0], parse[0], copies[1], parse[1]);
}

void searchMapping()
{
    const int sizes[2] = {5'000, 50'000};
    double ms[2];
    for (int i = 0; i < 2; ++i) {
        QJsonArray items;
        for (int n = 0; n < sizes[i]; ++n) {
            const QString id = QStringLiteral("hit-%1").arg(n);
            items.append(QJsonObject{{"id", id},
                                     {"title", QStringLiteral("Result %1").arg(n)},
                                     {"subtitle", QStringLiteral("Artist %1").arg(n % 211)},
                                     {"content_type", n % 4 == 0 ? "movie" : "song"},
                                     {"stream_url", QStringLiteral("https://cdn.example/m/%1.m3u8").arg(id)},
                                     {"duration_ms", 180'000 + n},
                                     {"parent_id", QStringLiteral("album-%1").arg(n % 97)},
                                     {"artwork_url", QStringLiteral("https://img.example/%1.jpg").arg(id)},
                                     {"artist_name", QStringLiteral("Artist %1").arg(n % 211)},
                                     {"released_at", "2024-03-05T10:00:00Z"},
                                     {"is_premium", n % 2 == 0},
                                     {"views", n * 13}});
        }
        const QJsonObject answer{{"items", items},
                                 {"meta", QJsonObject{{"total", sizes[i]}, {"page", 1}, {"page_size", sizes[i]}}}};
        ms[i] = medianOf(i == 0 ? 21 : 5, [&] {
            return millisecondsOf([&] {
                const SearchResultsPage page = SearchResultsPage::fromResponse(answer, 1, sizes[i]);
                benchmark::DoNotOptimize(page);
            });
        });
    }
    printCase("search_mapping", sizes[0], ms[0], sizes[1], ms[1]);
}

// One lyrics line carrying `bytes` of time tags before its text.
QString longLrcLine(int bytes)
{
    QString line;
    line.reserve(bytes + 16);
    for (int second = 0; line.size() + 10 <= bytes; ++second)
        line += QStringLiteral("[%1:%2.00]").arg(second / 60 % 100, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'));
    return line + QStringLiteral("chorus\n");
}

void lrc()
{
    const int sizes[2] = {4 * 1024, 128 * 1024};
    double ms[2];
    for (int i = 0; i < 2; ++i) {
        const QString text = longLrcLine(sizes[i]);
        ms[i] = medianOf(i == 0 ? 41 : 9, [&] {
            return millisecondsOf([&] {
                const QList<LyricLine> lines = parseLrc(text);
                benchmark::DoNotOptimize(lines);
            });
        });
    }
    printCase("lrc_line", sizes[0], ms[0], sizes[1], ms[1]);
}

// A guest with `entries` history entries (as an older version could have stored them),
// watch list ids and favourites, copied to the account as a sign-in does.
double migrateGuest(int entries)
{
    MemoryKeyValueStore preferences;
    const QString guest = QStringLiteral("guest");
    QJsonArray history;
    QStringList ids;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < entries; ++n) {
        const QString id = QStringLiteral("title-%1").arg(n);
        history.append(WatchHistoryEntry{id, MediaKind::movie, 1000LL * n, 7'200'000, now.addSecs(-n), false}.toJson());
        ids << id;
    }
    preferences.setString(WatchHistoryStore::keyFor(guest), QString::fromUtf8(QJsonDocument(history).toJson(QJsonDocument::Compact)));
    WatchlistService(preferences).addAll(guest, ids);
    FavoritesService(preferences).addAll(guest, ids);
    return millisecondsOf([&] { migrateGuestData(preferences, guest, QStringLiteral("account")); });
}

void guestMigration()
{
    const int sizes[2] = {100, 4'000};
    const double small = medianOf(9, [&] { return migrateGuest(sizes[0]); });
    const double large = medianOf(5, [&] { return migrateGuest(sizes[1]); });
    printCase("guest_migration", sizes[0], small, sizes[1], large);
}

// The download store over the real transfer layer with its records in memory-backed
// storage where there is some, so disk flushes do not hide the processor's work.
struct BenchDownloads {
    ScopedStores stores;
    QTemporaryDir records{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zel-bench-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/zel-bench-XXXXXX")};
    DownloadStoreHarness harness;

    BenchDownloads()
    {
        harness.options.baseDirectory = records.filePath(QStringLiteral("data"));
        harness.options.sharedDirectory = records.filePath(QStringLiteral("Downloads"));
        harness.options.databasePath = records.filePath(QStringLiteral("data/zel_downloads.db"));
        harness.restart();
        // Transfers that start never get an answer: every download stays where it is.
        harness.api.server.route("/hold.mp3", [](const RecordedRequest &) {
            ScriptedResponse response;
            response.hang = true;
            return response;
        });
        setDownloadStore(harness.store.get());
    }
    ~BenchDownloads() { setDownloadStore(nullptr); }

    static DownloadItem item(const QString &id)
    {
        DownloadItem item;
        item.id = item.mediaId = id;
        item.title = QStringLiteral("Download ") + id;
        item.subtitle = QStringLiteral("Artist");
        return item;
    }
    void enqueue(const QString &id, const QString &url)
    {
        QCoro::waitFor(harness.store->enqueue(item(id), url, false));
    }
};

// N downloads enqueued one after another while the downloads page's state follows the store.
double enqueueDownloads(int count)
{
    BenchDownloads downloads;
    DownloadsController controller(*downloads.harness.store, networkTypeSignal(),
                                   [](const QString &) { return QList<WatchHistoryEntry>(); });
    const QString url = downloads.harness.url("/hold.mp3");
    return millisecondsOf([&] {
        for (int n = 0; n < count; ++n)
            downloads.enqueue(QStringLiteral("d%1").arg(n), url);
    });
}

void downloadsEnqueue()
{
    const int sizes[2] = {100, 1'000};
    const double small = medianOf(7, [&] { return enqueueDownloads(sizes[0]); });
    const double large = medianOf(5, [&] { return enqueueDownloads(sizes[1]); });
    printCase("downloads_enqueue", sizes[0], small, sizes[1], large);
}

// One progress event of a transfer while the downloads page shows `listed` downloads:
// from the engine reporting it to the page repainted.
double progressEvent(int listed)
{
    BenchDownloads downloads;
    downloads.enqueue(QStringLiteral("active"), downloads.harness.url("/hold.mp3"));
    // No address: these fail at once and stay listed.
    for (int n = 1; n < listed; ++n)
        downloads.enqueue(QStringLiteral("idle-%1").arg(n), QStringLiteral(" "));
    const zel::bench::DownloadsPageWindow page;
    // The lists the page laid out while the downloads came are gone before the first
    // report, as they would be after a turn of the event loop.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::sendPostedEvents();
    constexpr qint64 kTotal = 64LL * 1024 * 1024;
    std::vector<double> times;
    for (int n = 1; n <= 61; ++n) {
        times.push_back(millisecondsOf([&] {
            emit downloads.harness.engine->progressEvent({QStringLiteral("active"), n * kTotal / 64, kTotal});
            // Everything the report posted: new layouts, if any, and the repaint.
            QApplication::sendPostedEvents();
        }));
    }
    return bench::median(times);
}

void downloadsProgress()
{
    const int sizes[2] = {10, 1'000};
    const double small = medianOf(5, [&] { return progressEvent(sizes[0]); });
    const double large = medianOf(5, [&] { return progressEvent(sizes[1]); });
    printCase("downloads_progress_event", sizes[0], small, sizes[1], large);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dropped list elements and transfer notes would only add noise to the lines.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const std::pair<const char *, void (*)()> cases[] = {
        {"home_feed", homeFeed},          {"search_mapping", searchMapping},     {"lrc_line", lrc},
        {"guest_migration", guestMigration}, {"downloads_enqueue", downloadsEnqueue},
        {"downloads_progress_event", downloadsProgress},
    };
    // Names given on the command line run only the cases they start.
    const QStringList wanted = QCoreApplication::arguments().mid(1);
    for (const auto &[name, run] : cases) {
        const QString caseName = QString::fromLatin1(name);
        if (wanted.isEmpty() || std::any_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) { return caseName.startsWith(w); }))
            run();
    }
    return 0;
}

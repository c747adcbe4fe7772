/*
 * Checks that cached entries survive a restart through a key-value store. Once attached, the store
 * writes puts of supported kinds as JSON text, one key per entry, and lists them in a manifest of
 * cache name and key pairs; a later hydrate() follows the manifest to refill an empty cache. A
 * restart is played by building a new AppCache over the same preferences, kept in a real file by
 * the first test and in memory by the others. Helpers read the manifest and search saved JSON for
 * playback sources, of which only an episode's duration may be stored.
 */
#include "CatalogueFixtures.h"
#include "DemoLookup.h"
#include "FakeClock.h"
#include "TaskProbe.h"
#include "core/cache/PersistentCacheStore.h"
#include "core/models/ExplorePage.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/models/details/SeriesBundle.h"
#include "core/models/details/TrackBundle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Passed as a function, not as a text: the store gets from it the language to save with or to
// compare against.
QString english() { return QStringLiteral("en"); }

// One launch of the app's cache layer over the preferences file: hydrate, then attach.
struct Launch {
    explicit Launch(const QString &path) : preferences(path), store(preferences, cache, english)
    {
        // Hydrating comes first, so the old entries are back before new puts start to be recorded.
        store.hydrate();
        store.attach();
    }

    // Declaration order matters: members are built from top to bottom, and the store's constructor
    // needs the other two. They are destroyed in reverse, the store first.
    JsonFileKeyValueStore preferences;
    AppCache cache;
    PersistentCacheStore store;
};

QList<QPair<QString, QString>> manifestOf(const KeyValueStore &preferences)
{
    QList<QPair<QString, QString>> pairs;
    const auto text = preferences.getString(PersistentCacheStore::kManifestKey);
    // A missing manifest gives an empty list. Elements that are not pairs still count, as empty
    // texts, so the size tells whether bad ones were removed.
    for (const QJsonValue &pair : QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array())
        pairs.append({pair[0].toString(), pair[1].toString()});
    return pairs;
}

// Every stored item lacks "source"; every other "source" (an episode's) keeps only its
// duration. Answers the first offending path, or nothing.
QString findStreamAddress(const QJsonValue &value, const QString &path = QString())
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (QString found = findStreamAddress(array[i], path + QStringLiteral("[%1]").arg(i)); !found.isEmpty())
                return found;
        }
    }
    // Arrays end up here too once their elements are searched; plain values hold nothing to find.
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    // The artSeed key is taken as the mark of a stored media item, which must have no source key
    // at all.
    if (object.contains(QLatin1String("artSeed")) && object.contains(QLatin1String("source")))
        return path + QStringLiteral(".source");
    // Compares the full key list, so a further key next to durationMs is an offence, and so is an
    // empty object.
    if (path.endsWith(QLatin1String(".source")) && object.keys() != QStringList{QStringLiteral("durationMs")})
        return path;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QJsonValue inner = it.value();
        // Text that is not a JSON object becomes an empty object with nothing to search, except
        // directly under source, where it is reported because durationMs is absent.
        if (inner.isString()) // stored entries are JSON text inside the preferences file
            inner = QJsonDocument::fromJson(inner.toString().toUtf8()).object();
        if (QString found = findStreamAddress(inner, path + QLatin1Char('.') + it.key()); !found.isEmpty())
            return found;
    }
    return {};
}

TrackBundle trackBundle()
{
    const MediaItem &song = test::demoItem(QStringLiteral("sg1"));
    return {song, {song}, {}, {}, test::demoItem(QStringLiteral("ar4"))};
}

MediaItem movie(int n) { return test::fullItem(QStringLiteral("m%1").arg(n)); }

// A session in English that saved the movies m1..mcount.
void saveMovies(MemoryKeyValueStore &preferences, int count)
{
    AppCache cache;
    // The store object is a temporary, gone before the first put, so saving must rest on what
    // attach() left behind and not on the store's lifetime.
    PersistentCacheStore(preferences, cache, english).attach();
    for (int n = 1; n <= count; ++n)
        cache.details().put(QStringLiteral("movie:m%1").arg(n), movie(n));
}

}

class PersistentCacheStoreTest : public QObject {
    Q_OBJECT
private slots:
    void entriesSurviveARestartWithTheirOldSaveTimes()
    {
        test::FakeClock clock;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QDateTime savedAt = clock.now();
        const QList<MediaItem> related{movie(1), movie(2)};
        {
            // The inner scope ends the first launch before the second opens the same file.
            Launch first(path);
            first.cache.home().put(QStringLiteral("home"), demoHomeFeed(), 1);
            first.cache.details().put(QStringLiteral("track:42"), trackBundle());
            first.cache.details().put(QStringLiteral("movie:m1"), movie(1));
            first.cache.details().put(QStringLiteral("guest:p1|videoRelated:m1"), related);
            first.cache.details().put(QStringLiteral("guest:p1|track:42"), trackBundle()); // scoped bundle: memory only
            first.cache.explore().put(QStringLiteral("rails#new"), related);                // explore rails: memory only
            first.cache.explore().put(QStringLiteral("page:1"), ExplorePage(related, true));
            QVERIFY(first.preferences.contains(QStringLiteral("cache.details.track:42")));
            QVERIFY(!first.preferences.contains(QStringLiteral("cache.explore.rails#new")));
            QVERIFY(!first.preferences.contains(QStringLiteral("cache.details.guest:p1|track:42")));
            // Five of the seven puts are listed, in the order they were saved.
            QCOMPARE(manifestOf(first.preferences),
                     (QList<QPair<QString, QString>>{{QStringLiteral("home"), QStringLiteral("home")},
                                                     {QStringLiteral("details"), QStringLiteral("track:42")},
                                                     {QStringLiteral("details"), QStringLiteral("movie:m1")},
                                                     {QStringLiteral("details"), QStringLiteral("guest:p1|videoRelated:m1")},
                                                     {QStringLiteral("explore"), QStringLiteral("page:1")}}));
            // Brings the preferences onto disk, since the file itself is read next.
            QVERIFY(first.preferences.flush());
        }

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        QVERIFY(!contents.contains("rails#new"));
        QCOMPARE(findStreamAddress(QJsonDocument::fromJson(contents).object()), QString());

        clock.advance(6min);
        Launch second(path);
        const auto home = second.cache.home().peek(QStringLiteral("home"));
        QVERIFY(home);
        // The original time must return: stamping the entry at hydration would make six-minute-old
        // data look fresh.
        QCOMPARE(home->savedAt, savedAt);
        QCOMPARE(home->version, 1);
        const auto &feed = std::any_cast<const HomeFeed &>(home->value);
        QCOMPARE(feed.sections().size(), demoHomeFeed().sections().size());
        QCOMPARE(feed.sections()[0].items()[0].title(), demoHomeFeed().sections()[0].items()[0].title());
        QVERIFY(!feed.sections()[0].items()[0].source()); // plays through its manifest

        const auto track = second.cache.details().peek(QStringLiteral("track:42"));
        QCOMPARE(std::any_cast<const TrackBundle &>(track->value).song.id(), QStringLiteral("sg1"));
        // std::any_cast throws unless the type matches exactly, so hydration must rebuild the same
        // C++ type that the put stored.
        QCOMPARE(std::any_cast<const QList<MediaItem> &>(
                     second.cache.details().peek(QStringLiteral("guest:p1|videoRelated:m1"))->value).size(), 2);
        QVERIFY(!second.cache.details().peek(QStringLiteral("guest:p1|track:42")));
        QVERIFY(!second.cache.explore().peek(QStringLiteral("rails#new")));
        const auto page = std::any_cast<ExplorePage>(second.cache.explore().peek(QStringLiteral("page:1"))->value);
        QCOMPARE(page.items().size(), 2);
        QVERIFY(page.hasMore());
        QVERIFY(!page.items().first().source());

        // Older than five minutes: the first read answers the old movie and reloads it.
        int loads = 0;
        test::TaskProbe read(second.cache.details().get(QStringLiteral("movie:m1"), [&]() -> QCoro::Task<std::any> {
            ++loads;
            co_return std::any(movie(1));
        }));
        QVERIFY(read.finished());
        QCOMPARE(loads, 1);
        // The loader finishes without suspending, so the reloaded movie is already stored with the
        // current time, though the clock has not moved since the read.
        QCOMPARE(second.cache.details().peek(QStringLiteral("movie:m1"))->savedAt, clock.now());
    }

    // Unlike a media item, an episode still has a source after the restart, but a reduced one: the
    // duration is there and the video address is not. The intro time must survive as well.
    void seriesEpisodesKeepOnlyTheirDurationOnDisk()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        AppCache cache;
        PersistentCacheStore(preferences, cache, english).attach();
        const SeriesDetail &detail = test::valueAt(demoSeriesDetails(), QStringLiteral("sr1"));
        cache.details().put(QStringLiteral("series:sr1"), SeriesBundle{test::demoItem(QStringLiteral("sr1")), detail.seasons()});
        const QJsonObject stored =
            QJsonDocument::fromJson(preferences.getString(QStringLiteral("cache.details.series:sr1"))->toUtf8()).object();
        QCOMPARE(findStreamAddress(stored), QString());

        AppCache restarted;
        PersistentCacheStore(preferences, restarted, english).hydrate();
        const auto entry = restarted.details().peek(QStringLiteral("series:sr1"));
        QVERIFY(entry);
        const auto &bundle = std::any_cast<const SeriesBundle &>(entry->value);
        const Episode &first = bundle.seasons[0].episodes()[0];
        QCOMPARE(first.id(), QStringLiteral("sr1-s1e1"));
        QCOMPARE(first.source().duration(), detail.seasons()[0].episodes()[0].duration());
        QVERIFY(!first.source().videoUrl());
        QCOMPARE(first.introEnd(), detail.seasons()[0].episodes()[0].introEnd());
    }

    // The limit of 48 applies to the manifest. The details cache itself has room for 64, so it
    // evicts nothing here.
    void theManifestHoldsTheNewestFortyEight()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        AppCache cache;
        PersistentCacheStore(preferences, cache, english).attach();
        for (int n = 1; n <= 48; ++n)
            cache.details().put(QStringLiteral("movie:m%1").arg(n), movie(n));
        cache.details().put(QStringLiteral("movie:m1"), movie(1)); // saved again: moves to the end
        QCOMPARE(manifestOf(preferences).size(), 48);
        QCOMPARE(manifestOf(preferences).last().second, QStringLiteral("movie:m1"));

        // The order is now m2 to m48, then m1. The 49th entry drops m2, both from the manifest and
        // as a stored text, and m3 becomes the first.
        cache.details().put(QStringLiteral("movie:m49"), movie(49));
        const auto pairs = manifestOf(preferences);
        QCOMPARE(pairs.size(), 48);
        QCOMPARE(pairs.first().second, QStringLiteral("movie:m3"));
        QVERIFY(!preferences.contains(QStringLiteral("cache.details.movie:m2")));
        QVERIFY(preferences.contains(QStringLiteral("cache.details.movie:m1")));
    }

    void unreadableEntriesAreDroppedOneByOne()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        saveMovies(preferences, 4);
        // Three kinds of damage follow: text that is not JSON, JSON with an empty value, and a
        // listed key without any text. m4 stays intact and must load despite them.
        preferences.setString(QStringLiteral("cache.details.movie:m1"), QStringLiteral("{not json"));
        preferences.setString(QStringLiteral("cache.details.movie:m2"), QStringLiteral("{\"ver\":0,\"v\":{}}"));
        preferences.remove(QStringLiteral("cache.details.movie:m3"));

        AppCache cache;
        PersistentCacheStore(preferences, cache, english).hydrate();
        // Hydrating also tidies the storage: the manifest is rewritten and the unreadable texts
        // are deleted.
        QCOMPARE(manifestOf(preferences), (QList<QPair<QString, QString>>{{QStringLiteral("details"), QStringLiteral("movie:m4")}}));
        QVERIFY(!preferences.contains(QStringLiteral("cache.details.movie:m1")));
        QVERIFY(!preferences.contains(QStringLiteral("cache.details.movie:m2")));
        QCOMPARE(cache.details().entries().size(), 1);
        QCOMPARE(std::any_cast<const MediaItem &>(cache.details().peek(QStringLiteral("movie:m4"))->value).id(),
                 QStringLiteral("m4"));

        // Neither [1,2] nor "x" is a pair of texts; both are skipped and removed from the
        // manifest, while the valid pair beside them loads.
        preferences.setString(PersistentCacheStore::kManifestKey, QStringLiteral("[[\"details\",\"movie:m4\"],[1,2],\"x\"]"));
        AppCache again;
        PersistentCacheStore(preferences, again, english).hydrate();
        QCOMPARE(again.details().entries().size(), 1);
        QCOMPARE(manifestOf(preferences).size(), 1);
    }

    // A start in another language drops what was saved in the old one (it would show
    // until the next fetch); an entry of an older build, without a language, stays.
    void entriesOfAnotherLanguageAreDroppedAtStart()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        saveMovies(preferences, 2);
        const QString olderKey = QStringLiteral("cache.details.movie:m2");
        QJsonObject older = QJsonDocument::fromJson(preferences.getString(olderKey)->toUtf8()).object();
        // Shows that saved entries carry a language, so that removing it below really makes an
        // entry without one.
        QCOMPARE(older.value(QLatin1String("lang")).toString(), QStringLiteral("en"));
        older.remove(QLatin1String("lang"));
        preferences.setString(olderKey, QString::fromUtf8(QJsonDocument(older).toJson(QJsonDocument::Compact)));

        AppCache persian;
        // m1 is marked en, so under fa it is not loaded and leaves both the preferences and the
        // manifest; m2 has no mark to compare and stays.
        PersistentCacheStore(preferences, persian, [] { return QStringLiteral("fa"); }).hydrate();
        QVERIFY(!persian.details().peek(QStringLiteral("movie:m1")));
        QVERIFY(!preferences.contains(QStringLiteral("cache.details.movie:m1")));
        QVERIFY(persian.details().peek(QStringLiteral("movie:m2")));
        QCOMPARE(manifestOf(preferences), (QList<QPair<QString, QString>>{{QStringLiteral("details"), QStringLiteral("movie:m2")}}));
    }
};

QTEST_GUILESS_MAIN(PersistentCacheStoreTest)
#include "tst_persistent_cache_store.moc"

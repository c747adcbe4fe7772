/*
 * Checks how watch positions are recorded, kept and read back per profile: when an item counts as
 * finished, how the list is ordered, capped and aged, what survives damaged stored data, and how
 * entries become continue-watching rows. The store tests run over an in-memory key-value store and
 * a fake clock, so entries get their times from the test. Moving the clock between recordings is
 * what gives those entries a definite order, newest first.
 */
#include "CatalogueFixtures.h"
#include "FakeClock.h"
#include "ScopedCatalogueMode.h"
#include "ScopedPreferences.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/history/WatchHistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const QString kProfile = QStringLiteral("p1");

// Episodes "sr9-…" belong to series sr9; "ep-x" is playable as an item of its own.
class FakeEpisodes final : public EpisodeLookup {
public:
    // The prefix alone decides, so "sr9-e1" and "sr9-e3" fall under one series, while "mv1" gets
    // no series and stands for itself.
    std::optional<QString> seriesIdOf(const QString &episodeId) const override
    {
        if (episodeId.startsWith(QLatin1String("sr9-")))
            return QStringLiteral("sr9");
        return std::nullopt;
    }
    std::optional<MediaItem> episodeItem(const QString &episodeId) const override
    {
        if (episodeId == QLatin1String("ep-x"))
            return test::minimalItem(episodeId, MediaKind::series);
        return std::nullopt;
    }
};

// Keeps the order of the entries, so comparing the ids checks their order as well as which ones
// are there.
QStringList idsOf(const QList<WatchHistoryEntry> &entries)
{
    QStringList ids;
    for (const WatchHistoryEntry &entry : entries)
        ids << entry.mediaId;
    return ids;
}

}

class WatchHistoryStoreTest : public QObject {
    Q_OBJECT
private slots:
    void completionThresholdDependsOnTheKind_data()
    {
        // With a duration of 1000 seconds each second is a tenth of a percent, so the rows can sit
        // right at a limit: 949 is 94.9%. The podcast row shows that a podcast does not finish at
        // the 90% that is enough for a movie.
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<int>("positionSeconds"); // of 1000
        QTest::addColumn<bool>("completed");
        QTest::newRow("song at 95%") << MediaKind::song << 950 << true;
        QTest::newRow("song at 94.9%") << MediaKind::song << 949 << false;
        QTest::newRow("podcast at 94.9%") << MediaKind::podcast << 949 << false;
        QTest::newRow("movie at 90%") << MediaKind::movie << 900 << true;
        QTest::newRow("movie at 89.9%") << MediaKind::movie << 899 << false;
        QTest::newRow("series at 90%") << MediaKind::series << 900 << true;
    }
    void completionThresholdDependsOnTheKind()
    {
        QFETCH(MediaKind, kind);
        QFETCH(int, positionSeconds);
        QFETCH(bool, completed);
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        WatchHistoryStore store(preferences);
        store.recordProgress(kProfile, QStringLiteral("m"), kind, std::chrono::seconds(positionSeconds), 1000s);
        const auto entries = store.loadAll(kProfile);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].completed, completed);
        QCOMPARE(entries[0].positionMs, positionSeconds * 1000);
        // The clock has not moved since the recording, so the times must match exactly.
        QCOMPARE(entries[0].lastWatchedAt, clock.now());
    }

    void recordingKeepsOneEntryPerItemNewestFirstAndAtMostAHundred()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        WatchHistoryStore store(preferences);
        store.recordProgress(kProfile, QStringLiteral("a"), MediaKind::movie, 10s, 100s);
        clock.advance(1s);
        store.recordProgress(kProfile, QStringLiteral("b"), MediaKind::movie, 10s, 100s);
        clock.advance(1s);
        // Recording "a" again replaces its entry instead of adding one: its position goes from 10
        // to 20 seconds, and its newer time puts it ahead of "b".
        store.recordProgress(kProfile, QStringLiteral("a"), MediaKind::movie, 20s, 100s);
        auto entries = store.loadAll(kProfile);
        QCOMPARE(idsOf(entries), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(entries[0].positionMs, 20000);
        // A zero duration gives no fraction to keep, so the call must add nothing and the count
        // stays at two.
        store.recordProgress(kProfile, QStringLiteral("zero"), MediaKind::movie, 0s, 0s);
        QCOMPARE(store.loadAll(kProfile).size(), 2);
        QVERIFY(store.loadAll(QStringLiteral("p2")).isEmpty());

        // Two entries plus 99 songs make 101, one over the limit. "b" was recorded at second 1 and
        // "a" last at second 2, so "b" is the one to drop.
        for (int i = 0; i < 99; ++i) {
            clock.advance(1s);
            store.recordProgress(kProfile, QStringLiteral("t%1").arg(i), MediaKind::song, 1s, 100s);
        }
        entries = store.loadAll(kProfile);
        QCOMPARE(entries.size(), 100);
        QCOMPARE(entries.last().mediaId, QStringLiteral("a")); // "b" was the oldest and went
        QVERIFY(!idsOf(entries).contains(QStringLiteral("b")));
        QCOMPARE(entries.first().mediaId, QStringLiteral("t98"));
        // The key is spelled out here rather than taken from keyFor, because a changed key would
        // leave histories already stored unread.
        QVERIFY(preferences.getString(QStringLiteral("history.p1")));
    }

    void entriesOlderThanNinetyDaysAreNotRead()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        WatchHistoryStore store(preferences);
        store.recordProgress(kProfile, QStringLiteral("old"), MediaKind::movie, 10s, 100s);
        // The limit is inclusive: an entry exactly ninety days old is still read, and one day more
        // hides it.
        clock.advance(24h * 90);
        QCOMPARE(idsOf(store.loadAll(kProfile)), QStringList{QStringLiteral("old")});
        clock.advance(24h);
        QVERIFY(store.loadAll(kProfile).isEmpty());
    }

    void continueEntriesGroupEpisodesUnderTheirSeries()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        const FakeEpisodes episodes;
        WatchHistoryStore store(preferences, episodes);
        // Each entry stands at 60 of 3000 seconds, 2%, so all four are unfinished. They are a
        // minute apart in this order, which makes "sr9-e3" the newest and puts "mv1" before the
        // second episode.
        for (const char *id : {"sr9-e1", "mv1", "sr9-e2", "sr9-e3"}) {
            store.recordProgress(kProfile, QLatin1String(id), QLatin1String(id).startsWith(QLatin1String("sr9"))
                                     ? MediaKind::series : MediaKind::movie, 60s, 3000s);
            clock.advance(1min);
        }
        QCOMPARE(idsOf(store.continueEntries(kProfile)), (QStringList{QStringLiteral("sr9-e3"), QStringLiteral("mv1")}));

        // The newest episode finished: the older unfinished one stands for the series.
        store.recordProgress(kProfile, QStringLiteral("sr9-e3"), MediaKind::series, 2990s, 3000s);
        // 2990 of 3000 seconds is 99.7%, past the 90% of a series, so "sr9-e3" no longer counts.
        // "sr9-e2" takes its place and still leads, as it was recorded a minute after "mv1".
        QCOMPARE(idsOf(store.continueEntries(kProfile)), (QStringList{QStringLiteral("sr9-e2"), QStringLiteral("mv1")}));
    }

    void oneMalformedStoredEntryCostsOnlyItself()
    {
        test::FakeClock clock;
        MemoryKeyValueStore preferences;
        const QJsonObject good{{QStringLiteral("mediaId"), QStringLiteral("mv1")}, {QStringLiteral("kind"), QStringLiteral("movie")},
                               {QStringLiteral("positionMs"), 1000}, {QStringLiteral("durationMs"), 4000},
                               {QStringLiteral("lastWatchedAt"), clock.now().toString(Qt::ISODateWithMs)},
                               {QStringLiteral("completed"), false}};
        // Each bad copy differs from the good entry by one fault, besides an id starting with
        // "bad" by which it can be found later. Here the position is a number written as text,
        // which is refused, not converted.
        QJsonObject textPosition = good;
        textPosition[QStringLiteral("mediaId")] = QStringLiteral("bad1");
        textPosition[QStringLiteral("positionMs")] = QStringLiteral("1000");
        QJsonObject unknownKind = good;
        unknownKind[QStringLiteral("mediaId")] = QStringLiteral("bad2");
        unknownKind[QStringLiteral("kind")] = QStringLiteral("episode");
        QJsonObject notADate = good;
        notADate[QStringLiteral("mediaId")] = QStringLiteral("bad3");
        notADate[QStringLiteral("lastWatchedAt")] = QStringLiteral("yesterday");
        // Bad entries stand on both sides of the good one, and 42 is not even an object, so
        // reading has to go on after each failure.
        const QJsonArray stored{textPosition, good, 42, unknownKind, notADate};
        preferences.setString(WatchHistoryStore::keyFor(kProfile),
                              QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
        WatchHistoryStore store(preferences);
        const auto entries = store.loadAll(kProfile);
        QCOMPARE(idsOf(entries), QStringList{QStringLiteral("mv1")});
        QCOMPARE(entries[0].pct(), 0.25);

        // Recording writes the whole list back from what could be read: "mv1" and the new "sg1"
        // remain, and the malformed entries are gone from storage.
        store.recordProgress(kProfile, QStringLiteral("sg1"), MediaKind::song, 1s, 100s);
        const QString rewritten = *preferences.getString(WatchHistoryStore::keyFor(kProfile));
        QCOMPARE(QJsonDocument::fromJson(rewritten.toUtf8()).array().size(), 2);
        QVERIFY(!rewritten.contains(QLatin1String("bad")));

        // A value that is not JSON at all reads as an empty history.
        preferences.setString(WatchHistoryStore::keyFor(kProfile), QStringLiteral("{not json"));
        QVERIFY(store.loadAll(kProfile).isEmpty());
    }

    void fractionIsClamped()
    {
        // An entry with no duration set must give 0 and not divide by it. A position past the end,
        // 1500 of 1000, gives 1.0 instead of 1.5.
        WatchHistoryEntry entry;
        QCOMPARE(entry.pct(), 0.0);
        entry.durationMs = 1000;
        entry.positionMs = 1500;
        QCOMPARE(entry.pct(), 1.0);
    }

    // In sample mode, from the sample catalogue too.
    void continueWatchingResolvesItemsAndLeavesOutTheUnknown()
    {
        test::FakeClock clock;
        // loadContinueWatching is handed only the profile, so the entries have to be recorded in
        // the preferences these scoped stores provide, not in a local store.
        test::ScopedStores stores;
        MediaItemRegistry registry;
        // The registry and the episode lookup are set for the whole process by pointer, so both
        // objects must stay alive for as long as they are set.
        setMediaItemRegistry(&registry);
        const FakeEpisodes episodes;
        setEpisodeLookup(&episodes);
        registry.registerItem(test::minimalItem(QStringLiteral("remote-1"), MediaKind::movie));

        const test::ScopedSampleCatalogue sampleMode;
        WatchHistoryStore store(stores.preferences);
        // One id for each source: "mv1" is in the sample catalogue, "ep-x" comes from the episode
        // lookup, "remote-1" from the registry, and "nowhere" from none of them.
        for (const char *id : {"mv1", "ep-x", "remote-1", "nowhere"}) {
            store.recordProgress(kProfile, QLatin1String(id), MediaKind::movie, 30s, 120s);
            clock.advance(1s);
        }
        QCOMPARE(store.resolveHistoryItem(QStringLiteral("mv1"))->title(), QStringLiteral("The Last Caravan"));
        QVERIFY(!store.resolveHistoryItem(QStringLiteral("nowhere")));

        const QList<HistoryEntry> rows = loadContinueWatching(kProfile);
        QStringList ids;
        for (const HistoryEntry &row : rows) {
            ids << row.item().id();
            QCOMPARE(row.progress(), 0.25);
        }
        // Newest first. "nowhere" was recorded last and would lead the list, but it has no item to
        // show. Each row stands at 30 of 120 seconds, hence 0.25.
        QCOMPARE(ids, (QStringList{QStringLiteral("remote-1"), QStringLiteral("ep-x"), QStringLiteral("mv1")}));
        setEpisodeLookup(nullptr);
        setMediaItemRegistry(nullptr);
    }
};

QTEST_GUILESS_MAIN(WatchHistoryStoreTest)
#include "tst_watch_history_store.moc"

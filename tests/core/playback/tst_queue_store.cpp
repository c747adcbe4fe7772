// The saved queue: what reads as a snapshot and what is none, the key order and what is
// never written.
#include "CatalogueFixtures.h"
#include "FakeClock.h"
#include "core/playback/queue/QueueStore.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zel;

namespace {

// The offset is 3 * 3600 + 1800 = 12600 s, or +03:30. Fixing it makes the written text the same in
// whatever zone the test runs.
const QDateTime savedTime(QDate(2026, 3, 1), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600 + 1800);

QJsonObject validSnapshot()
{
    // A snapshot that loads as it stands; the rows below each spoil one key of it. Of the upcoming
    // ids, the test's catalogue knows b but not zz. The optional item keys are left out.
    return QJsonObject{
        {"currentId", "a"},
        {"upcomingIds", QJsonArray{"b", "zz"}},
        {"historyIds", QJsonArray{"h"}},
        {"repeatMode", "all"},
        {"shuffleEnabled", false},
        {"autoQueueEnabled", true},
        {"savedAt", savedTime.toString(Qt::ISODateWithMs)},
        {"positionMs", 61500},
        {"intent", "userPaused"},
    };
}

}

class QueueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void readsOrRejects_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("ageMinutes");
        // Packing three fields into one text lets a row show which of them fell back to a default
        // and which were kept.
        QTest::addColumn<QString>("expected"); // "none", or "repeat/intent/positionMs"

        // Returns the valid snapshot with one key replaced. An undefined value stands for leaving
        // the key out altogether.
        const auto with = [](const QString &key, const QJsonValue &value) {
            QJsonObject json = validSnapshot();
            if (value.isUndefined())
                json.remove(key);
            else
                json.insert(key, value);
            return QJsonDocument(json).toJson(QJsonDocument::Compact);
        };
        // Setting the intent to the value it already has gives the unspoiled snapshot as bytes.
        const QByteArray valid = with(QStringLiteral("intent"), "userPaused");
        constexpr qint64 day = 24 * 60;
        QTest::newRow("six days old") << valid << 6 * day << "all/userPaused/61500";
        // The limit is inclusive: 7 * 1440 = 10080 minutes still loads, 10081 does not.
        QTest::newRow("exactly seven days") << valid << 7 * day << "all/userPaused/61500";
        QTest::newRow("seven days and a minute") << valid << 7 * day + 1 << "none";
        // An unknown repeat mode falls back to off and the rest of the queue survives, unlike a
        // wrong type for shuffleEnabled, which rejects the whole snapshot.
        QTest::newRow("unknown repeat mode") << with("repeatMode", "twice") << 0ll << "off/userPaused/61500";
        // A missing intent reads as stopped, so such a queue does not claim to have been playing.
        QTest::newRow("no intent") << with("intent", QJsonValue::Undefined) << 0ll << "all/stopped/61500";
        // A fraction is not rounded to 1 or 2: the position starts over at 0.
        QTest::newRow("position not a whole number") << with("positionMs", 1.5) << 0ll << "all/userPaused/0";
        // The history list is required; a missing one is not read as empty.
        QTest::newRow("no history ids") << with("historyIds", QJsonValue::Undefined) << 0ll << "none";
        QTest::newRow("shuffle as text") << with("shuffleEnabled", "no") << 0ll << "none";
        QTest::newRow("savedAt not a time") << with("savedAt", "yesterday") << 0ll << "none";
        // The valid snapshot has no upcomingItems and still loads, so the key may be absent, but a
        // bad entry in it rejects everything.
        QTest::newRow("an item that is not an object") << with("upcomingItems", QJsonArray{1}) << 0ll << "none";
        QTest::newRow("an id that is not text") << with("upcomingIds", QJsonArray{7}) << 0ll << "none";
        QTest::newRow("not JSON") << QByteArray("{\"currentId\":") << 0ll << "none";
        QTest::newRow("not an object") << QByteArray("[1,2]") << 0ll << "none";
    }
    void readsOrRejects()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, ageMinutes);
        QFETCH(QString, expected);
        // Age is made by moving the present, not the saved time. The store is given no clock, so
        // the fake one has to exist before load() is called.
        test::FakeClock clock(savedTime.addSecs(ageMinutes * 60));
        MemoryKeyValueStore preferences;
        // The key is "queue." followed by the id that load() is given.
        preferences.setString(QStringLiteral("queue.p1"), QString::fromUtf8(text));
        QueueStore store(preferences);

        const auto snapshot = store.load(QStringLiteral("p1"));
        if (expected == u"none") {
            QVERIFY(!snapshot);
            QVERIFY(preferences.contains(QStringLiteral("queue.p1"))); // kept until the next save
            return;
        }
        QVERIFY(snapshot);
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(enumName(snapshot->repeatMode), enumName(snapshot->intent))
                     .arg(snapshot->positionMs),
                 expected);
        // Knows all ids but zz, so of the saved b and zz one item remains.
        const auto catalogue = [](const QString &id) -> std::optional<MediaItem> {
            return id == u"zz" ? std::nullopt : std::optional(test::minimalItem(id));
        };
        QCOMPARE(snapshot->resolveUpcoming(catalogue).size(), 1); // unknown ids dropped
    }

    // Keys in their fixed order, items without their source, the time with its offset;
    // read back it is the same snapshot.
    void writesInOrderWithoutSources()
    {
        test::FakeClock clock(savedTime);
        MemoryKeyValueStore preferences;
        QueueStore store(preferences);
        // historyIds, repeatMode and the two switches keep their defaults, and the key check below
        // expects them to be written all the same.
        QueueSnapshot snapshot;
        snapshot.currentId = QStringLiteral("m1");
        snapshot.currentItem = test::fullItem(QStringLiteral("m1"));
        snapshot.upcomingIds = {QStringLiteral("m2")};
        snapshot.upcomingItems = QList<MediaItem>{test::fullItem(QStringLiteral("m2"))};
        snapshot.savedAt = savedTime;
        snapshot.positionMs = 1234;
        snapshot.intent = PlaybackIntent::playing;
        store.save(QStringLiteral("p1"), snapshot);

        const QString text = *preferences.getString(QStringLiteral("queue.p1"));
        // The search covers the whole text, so it also finds a source nested inside the current
        // item or the upcoming ones.
        QVERIFY(!text.contains(QStringLiteral("\"source\"")));
        QVERIFY(text.contains(QStringLiteral("\"savedAt\":\"2026-03-01T09:00:00.000+03:30\"")));
        // Starting at -1 makes a missing key fail as well: indexOf gives -1, which is not greater
        // than -1. The items come last, so the first match of each earlier key is the top-level
        // one and not a field inside an item.
        qsizetype last = -1;
        for (const char *key : {"currentId", "upcomingIds", "historyIds", "repeatMode", "shuffleEnabled",
                                "autoQueueEnabled", "savedAt", "positionMs", "intent", "currentItem", "upcomingItems"}) {
            const qsizetype at = text.indexOf(QStringLiteral("\"%1\":").arg(QString::fromLatin1(key)));
            QVERIFY2(at > last, key);
            last = at;
        }

        const auto read = store.load(QStringLiteral("p1"));
        QVERIFY(read);
        // QDateTime compares instants, so this alone would not notice a lost offset; the text
        // check above does.
        QCOMPARE(read->savedAt, savedTime);
        QCOMPARE(read->currentItem->title(), test::fullItem(QStringLiteral("m1")).title());
        // The source was dropped on writing, so an item that has been read back must get one again
        // before it can be played from it.
        QVERIFY(!read->currentItem->source());
        QCOMPARE(read->intent, PlaybackIntent::playing);
        store.clear(QStringLiteral("p1"));
        QVERIFY(!store.load(QStringLiteral("p1")));
    }

    // A time without an offset is local time; one with an offset keeps its instant
    // whatever the machine's zone is.
    void savedAtWithoutOffsetIsLocalTime()
    {
        const QDateTime local(QDate(2026, 3, 1), QTime(9, 0), Qt::LocalTime);
        // One minute past the limit, counted from 09:00 local time.
        test::FakeClock clock(local.addDays(7).addSecs(60));
        MemoryKeyValueStore preferences;
        QJsonObject json = validSnapshot();
        json.insert(QStringLiteral("savedAt"), QStringLiteral("2026-03-01T09:00:00"));
        // toJson() indents by default, so this also shows that the store reads text laid out
        // differently from its own.
        preferences.setString(QStringLiteral("queue.p1"), QString::fromUtf8(QJsonDocument(json).toJson()));
        // The two loads sit a minute apart on either side of the limit. If the text were read as
        // UTC, a zone ahead of UTC would make the queue seem younger and this load would succeed;
        // a zone behind it would make the queue too old for the second load.
        QVERIFY(!QueueStore(preferences).load(QStringLiteral("p1")));
        clock.setNow(local.addDays(7));
        QVERIFY(QueueStore(preferences).load(QStringLiteral("p1")));
    }
};

QTEST_MAIN(QueueStoreTest)
#include "tst_queue_store.moc"

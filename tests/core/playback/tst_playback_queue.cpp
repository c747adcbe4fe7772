/*
 * Pins down how a play queue moves items between history, current and upcoming, and how it keeps a
 * separate unshuffled order from which shuffling can be undone. Each queue test builds its own
 * queue, drives it through a few calls and compares plain id lists. Since shuffling is random,
 * those tests compare sorted ids or rely on the order after unshuffling. The last, table-driven
 * test covers autoQueuePicks, a free function that selects follow-up items from a catalogue
 * without touching a queue.
 */
#include "CatalogueFixtures.h"
#include "core/playback/PlaybackQueue.h"

#include <QTest>
#include <functional>

using namespace zel;

namespace {

// Copies the fields of a minimal item, edits them and builds a new item. The artist goes into the
// subtitle, which is the field the radio tests treat as the creator.
MediaItem song(const QString &id, const QString &artist = QStringLiteral("Artist"), bool premium = false)
{
    MediaItem::Fields fields = test::minimalItem(id).fields();
    fields.subtitle = artist;
    fields.premiumFlag = premium;
    return MediaItem(fields);
}

QList<MediaItem> songs(const QStringList &ids)
{
    QList<MediaItem> items;
    for (const QString &id : ids)
        items.append(song(id));
    return items;
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids.append(item.id());
    return ids;
}

// No item becomes an empty list, so a refused advance can be compared with QStringList{} in the
// same tables as a successful one.
QStringList idsOf(const std::optional<MediaItem> &item) { return item ? QStringList{item->id()} : QStringList{}; }

// Takes its argument by value because sort() works in place; the caller's list keeps its order.
QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

}

class PlaybackQueueTest : public QObject {
    Q_OBJECT
private slots:
    void constructionSeedsTheOrder()
    {
        const PlaybackQueue queue(songs({"a", "b", "c"}));
        QCOMPARE(queue.current().id(), QStringLiteral("a"));
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"b", "c"}));
        // The unshuffled order includes the current item, unlike upcoming.
        QCOMPARE(idsOf(queue.originalOrder()), QStringList({"a", "b", "c"}));
        QVERIFY(queue.history().isEmpty());
        QCOMPARE(queue.repeatMode(), RepeatMode::off);
        QVERIFY(!queue.shuffleEnabled());
        QVERIFY(queue.autoQueueEnabled());
    }

    // The automatic column is the argument of advance: true when an item ran out by itself, false
    // when the user asked for the next one.
    void repeatModesDecideTheAdvance_data()
    {
        QTest::addColumn<RepeatMode>("repeat");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("upcoming");
        QTest::addColumn<QStringList>("history");
        // Every row starts at the last item "c", after "a" and "b" played.
        QTest::newRow("off: end of the queue") << RepeatMode::off << true << QStringList{} << "c" << QStringList{}
                                               << QStringList{"a", "b"};
        // Starting over does not clear the history: "c" joins "a" and "b" there, while "a" becomes
        // current again and is also queued nowhere else.
        QTest::newRow("all: the unshuffled order again")
            << RepeatMode::all << true << QStringList{"a"} << "a" << QStringList{"b", "c"}
            << QStringList{"a", "b", "c"};
        // Repeating returns the current item without adding it to the history, so looping one song
        // does not fill the history with copies.
        QTest::newRow("one, automatic: the same item")
            << RepeatMode::one << true << QStringList{"c"} << "c" << QStringList{} << QStringList{"a", "b"};
        // The user's next ignores repeat one, and since nothing is upcoming the result is empty
        // and "c" stays current.
        QTest::newRow("one, user's next: not held") << RepeatMode::one << false << QStringList{} << "c"
                                                    << QStringList{} << QStringList{"a", "b"};
    }
    void repeatModesDecideTheAdvance()
    {
        QFETCH(RepeatMode, repeat);
        QFETCH(bool, automatic);
        QFETCH(QStringList, result);
        QFETCH(QString, current);
        QFETCH(QStringList, upcoming);
        QFETCH(QStringList, history);
        PlaybackQueue queue(songs({"a", "b", "c"}));
        // Two manual steps, with repeat still off, put "a" and "b" into the history and make "c"
        // current.
        queue.advance(false);
        queue.advance(false);
        queue.setRepeatMode(repeat);
        QCOMPARE(idsOf(queue.advance(automatic)), result);
        QCOMPARE(queue.current().id(), current);
        QCOMPARE(idsOf(queue.upcoming()), upcoming);
        QCOMPARE(idsOf(queue.history()), history);
    }

    // Complements the table, where the manual next had nowhere to go: here "b" is waiting, so the
    // same mode holds "a" on an automatic advance and releases it on a manual one.
    void repeatOneDoesNotHoldAManualNextMidQueue()
    {
        PlaybackQueue queue(songs({"a", "b"}));
        queue.setRepeatMode(RepeatMode::one);
        QCOMPARE(idsOf(queue.advance(true)), QStringList{"a"});
        QCOMPARE(idsOf(queue.advance(false)), QStringList{"b"});
    }

    void backWalksTheHistory()
    {
        PlaybackQueue queue(songs({"a", "b", "c"}));
        // With an empty history, back returns nothing and leaves the current item alone.
        QCOMPARE(queue.back(), std::nullopt);
        QCOMPARE(queue.current().id(), QStringLiteral("a"));

        queue.advance(false);
        queue.advance(false);
        // Going back takes "b" off the end of the history and puts "c" at the front of upcoming,
        // so a later advance returns to "c".
        QCOMPARE(idsOf(queue.back()), QStringList{"b"});
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"c"}));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));
        QCOMPARE(idsOf(queue.back()), QStringList{"a"});
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"b", "c"}));
    }

    void jumpToDropsLaterCopiesOfTheItem()
    {
        PlaybackQueue queue(songs({"a", "b", "c", "b", "d"}));
        // The queue stands at "a" with b, c, b, d ahead. The first "b" becomes current, "a" goes
        // to the history, and the second "b" between "c" and "d" is removed as well.
        queue.jumpTo(song("b"));
        QCOMPARE(queue.current().id(), QStringLiteral("b"));
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"c", "d"}));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));

        // Same id as current (even a changed copy): nothing happens.
        queue.jumpTo(song("b", QStringLiteral("Someone else")));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));
        // The subtitle shows that the stored item was kept and not replaced by the copy passed in.
        QCOMPARE(queue.current().subtitle(), QStringLiteral("Artist"));
    }

    void shuffleAndUnshuffleRestoreTheOrder()
    {
        const QStringList ids{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        PlaybackQueue queue(songs(ids));
        queue.advance(false);
        // Skips "a", now in the history, and "b", now current; shuffling may only reorder the
        // remaining eight.
        const QStringList rest = ids.mid(2);
        bool orderChanged = false;
        // A fair shuffle can return the order it was given, for eight items once in 40320 times,
        // so a single attempt could fail by chance. Every attempt also checks that no item was
        // lost or added.
        for (int attempt = 0; attempt < 20 && !orderChanged; ++attempt) {
            queue.setShuffle(true);
            QCOMPARE(sorted(idsOf(queue.upcoming())), rest);
            orderChanged = idsOf(queue.upcoming()) != rest;
        }
        QVERIFY(orderChanged);
        QVERIFY(queue.shuffleEnabled());
        QCOMPARE(queue.current().id(), QStringLiteral("b"));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));

        // Unshuffling brings back only what follows the current item in the original order; "a"
        // was already played and must not return to upcoming.
        queue.setShuffle(false);
        QVERIFY(!queue.shuffleEnabled());
        QCOMPARE(idsOf(queue.upcoming()), rest);
        QCOMPARE(queue.current().id(), QStringLiteral("b"));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));
    }

    void unshuffleKeepsRemovedItemsRemoved()
    {
        PlaybackQueue queue(songs({"a", "b", "c", "d", "e"}));
        queue.setShuffle(true);
        // Which item sits at index 1 is random, so it is copied before the removal to know what
        // should be gone.
        const MediaItem removed = queue.upcoming().at(1);
        queue.removeAt(1);
        // An index past the end must leave the queue unchanged; otherwise the comparison below
        // would miss a second item.
        queue.removeAt(99);
        queue.setShuffle(false);
        QStringList expected{"b", "c", "d", "e"};
        expected.removeOne(removed.id());
        QCOMPARE(idsOf(queue.upcoming()), expected);
        // The removal has to reach the unshuffled order too, because turning shuffle off rebuilds
        // upcoming from it and would bring the item back.
        QVERIFY(!queue.originalOrder().contains(removed));
    }

    void unshuffleDropsItemsOutsideTheUnshuffledOrder()
    {
        PlaybackQueue queue(songs({"a", "b"}));
        // Items from appendUpcoming stay outside the unshuffled order, while enqueue adds to both
        // lists. Upcoming is b, x, c before the shuffle, and unshuffling leaves b, c.
        queue.appendUpcoming({song("x")});
        queue.enqueue(song("c"));
        queue.setShuffle(true);
        queue.setShuffle(false);
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"b", "c"}));
    }

    void repeatAllReshufflesWhenShuffleIsOn()
    {
        PlaybackQueue queue(songs({"a", "b", "c", "d"}));
        queue.setRepeatMode(RepeatMode::all);
        queue.setShuffle(true);
        // Four items need three advances to reach the last one, whichever order the shuffle
        // produced. The fourth advance, below, is the one that wraps around.
        for (int i = 0; i < 3; ++i)
            queue.advance(true);
        QVERIFY(queue.upcoming().isEmpty());
        QVERIFY(queue.advance(true));
        // Any of the four may come first after the wrap, so current and upcoming are joined and
        // sorted: each item must appear exactly once.
        QCOMPARE(sorted(idsOf(QList<MediaItem>{queue.current()} + queue.upcoming())),
                 QStringList({"a", "b", "c", "d"}));
        // Three items were in the history before the wrap, and the one that was current then makes
        // four.
        QCOMPARE(queue.history().size(), 4);
    }

    void resetRestoreAndClearReplaceTheContent()
    {
        PlaybackQueue queue(songs({"a", "b", "c"}));
        queue.advance(false);
        queue.clearUpcoming();
        QVERIFY(queue.upcoming().isEmpty());
        // Clearing cuts the unshuffled order down to the current item, so the already played "a"
        // goes from it as well, yet the history still holds "a".
        QCOMPARE(idsOf(queue.originalOrder()), QStringList({"b"}));
        QCOMPARE(idsOf(queue.history()), QStringList({"a"}));

        queue.resetTo(song("z"));
        QCOMPARE(queue.current().id(), QStringLiteral("z"));
        QVERIFY(queue.history().isEmpty());
        QVERIFY(queue.upcoming().isEmpty());
        QCOMPARE(idsOf(queue.originalOrder()), QStringList({"z"}));

        // The first argument sets the auto queue and the later bool sets shuffle, as the checks
        // below confirm. Two bools in one call are easy to mix up.
        queue.restoreFrom(false, song("m"), songs({"h1", "h2"}), RepeatMode::all, true, songs({"u1", "u2"}));
        QCOMPARE(queue.current().id(), QStringLiteral("m"));
        QCOMPARE(idsOf(queue.history()), QStringList({"h1", "h2"}));
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"u1", "u2"}));
        // Without a stored unshuffled order, the restored one is the current item followed by
        // upcoming; history is not part of it.
        QCOMPARE(idsOf(queue.originalOrder()), QStringList({"m", "u1", "u2"}));
        QCOMPARE(queue.repeatMode(), RepeatMode::all);
        QVERIFY(queue.shuffleEnabled());
        QVERIFY(!queue.autoQueueEnabled());

        // Supplies the real unshuffled order after a restore. Without this call, turning shuffle
        // off would give u1, u2. The list need not contain the current item "m".
        queue.seedOriginalOrder(songs({"u2", "u1"}));
        queue.setShuffle(false);
        QCOMPARE(idsOf(queue.upcoming()), QStringList({"u2", "u1"}));
    }

    void repeatModesAreStoredByName()
    {
        QCOMPARE(enumName(RepeatMode::off), QStringLiteral("off"));
        QCOMPARE(enumName(RepeatMode::one), QStringLiteral("one"));
        QCOMPARE(enumName(RepeatMode::all), QStringLiteral("all"));
        QCOMPARE(enumFromName<RepeatMode>(u"all"), RepeatMode::all);
        // An unknown name gives an empty optional and not some default mode, so the caller has to
        // choose the fallback.
        QCOMPARE(enumFromName<RepeatMode>(u"shuffle"), std::nullopt);
    }

    // Catalogue order matters in these rows, because picks keep it within each group.
    void radioPicks_data()
    {
        QTest::addColumn<QList<MediaItem>>("catalogue");
        QTest::addColumn<MediaItem>("seed");
        QTest::addColumn<QStringList>("exclude");
        QTest::addColumn<bool>("premiumAllowed");
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("picks");

        const MediaItem seed = song("seed", "Ari");
        // "k1" stands before "a1" on purpose: only a preference for the creator can move a1 and a2
        // to the front. The movie drops out by its kind, and the seed is never offered as its own
        // successor.
        const QList<MediaItem> mixed{song("k1", "Other"), song("a1", "Ari"),  test::minimalItem("mv", MediaKind::movie),
                                     song("seed", "Ari"), song("k2", "Else"), song("a2", "Ari")};
        QTest::newRow("same creator first, then same kind")
            << mixed << seed << QStringList{} << true << QStringList{} << QStringList{"a1", "a2", "k1", "k2"};
        // Two separate ways out: "a1" goes through the list of excluded items, "k2" through the
        // predicate. Of a1, a2, k1, k2 that leaves a2, k1.
        QTest::newRow("excluded and blocked items left out")
            << mixed << seed << QStringList{"a1"} << true << QStringList{"k2"} << QStringList{"a2", "k1"};

        // Eight equal candidates, s0 to s7, of which the first five are taken.
        QList<MediaItem> many;
        for (int i = 0; i < 8; ++i)
            many.append(song(QStringLiteral("s%1").arg(i), "Other"));
        QTest::newRow("at most five") << many << seed << QStringList{} << true << QStringList{}
                                      << QStringList{"s0", "s1", "s2", "s3", "s4"};

        // With no creator to compare, kind alone decides: the podcast is left out and both songs
        // stay in catalogue order.
        MediaItem::Fields anonymous = seed.fields();
        anonymous.subtitle.clear();
        MediaItem::Fields blankArtist = song("blank", "").fields();
        QTest::newRow("empty seed subtitle: same kind only")
            << QList<MediaItem>{MediaItem(blankArtist), test::minimalItem("pc", MediaKind::podcast), song("x", "Ari")}
            << MediaItem(anonymous) << QStringList{} << true << QStringList{} << QStringList{"blank", "x"};

        // The premium item comes first, so its absence from one row and its leading place in the
        // other depend on premiumAllowed alone.
        const QList<MediaItem> premium{song("p1", "Ari", true), song("f1", "Ari")};
        QTest::newRow("premium skipped without premium") << premium << seed << QStringList{} << false
                                                         << QStringList{} << QStringList{"f1"};
        QTest::newRow("premium kept with premium") << premium << seed << QStringList{} << true << QStringList{}
                                                   << QStringList{"p1", "f1"};
        // An episode's radio would otherwise go on to the series shelves themselves.
        QTest::newRow("a series is never picked")
            << QList<MediaItem>{test::minimalItem("sr1", MediaKind::series), test::minimalItem("sr2", MediaKind::series),
                                test::minimalItem("mv", MediaKind::movie)}
            << test::minimalItem("sr1-s1e1", MediaKind::series) << QStringList{} << true << QStringList{}
            << QStringList{};
        QTest::newRow("a listed-twice item can come twice")
            << QList<MediaItem>{song("d", "Ari"), song("d", "Ari")} << seed << QStringList{} << true << QStringList{}
            << QStringList{"d", "d"};
    }
    void radioPicks()
    {
        QFETCH(QList<MediaItem>, catalogue);
        QFETCH(MediaItem, seed);
        QFETCH(QStringList, exclude);
        QFETCH(bool, premiumAllowed);
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, picks);
        QList<MediaItem> excluded;
        for (const QString &id : exclude)
            excluded.append(song(id));
        // Captures the fetched list by reference, which is fine because the predicate is used only
        // within the call below.
        const auto isBlocked = [&](const MediaItem &item) { return blocked.contains(item.id()); };
        QCOMPARE(idsOf(autoQueuePicks(premiumAllowed, catalogue, seed, excluded, isBlocked)), picks);
    }
};

QTEST_GUILESS_MAIN(PlaybackQueueTest)
#include "tst_playback_queue.moc"

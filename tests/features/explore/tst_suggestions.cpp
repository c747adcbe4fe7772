/*
 * Runs the search-suggestion controller, its cache and the recent-searches store against a fake
 * clock, a loopback server and a temporary preferences file. In the controller tests a query
 * change starts a pause measured on the fake clock, and only when it runs out does a request reach
 * the server. The answer then travels through the repository to the cache and the shown list.
 * Tests move the clock by hand, but wait with QTRY macros wherever an answer has to pass through
 * the event loop. Cache entries belong to a scope string that a test can change midway to imitate
 * a profile switch.
 */
#include "core/storage/JsonFileKeyValueStore.h"
#include "FakeClock.h"
#include "features/explore/controllers/SuggestController.h"
#include "features/explore/data/RecentSearchesStore.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/explore/data/SuggestResultCache.h"
#include "LoopbackApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

// Decoding lets tests compare with the typed text: a target ending in "?q=ne%20on" gives "ne on".
QString suggestQuery(const RecordedRequest &request)
{
    return QUrlQuery(QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)))
        .queryItemValue("q", QUrl::FullyDecoded);
}

QList<SuggestItem> oneSuggestion(const QString &title) { return {SuggestItem{"id", "track", title, {}, {}, SuggestType::media, {}}}; }

// The suggestion service on loopback: each answer names the query it answers, after
// the delay the test sets per query.
struct SuggestFixture {
    // Declaration order matters: the repository is built from the api's client, and the controller
    // from the cache and the repository, so each must exist before its user and be destroyed after
    // it.
    FakeClock clock;
    LoopbackApi api;
    RemoteSuggestRepository repository{api.client};
    QString scope = QStringLiteral("u1|p1");
    // The scope is read through the lambda, so assigning to the member is enough to switch
    // profile; the cache gets no other signal.
    SuggestResultCache cache{[this] { return scope; }};
    SuggestController controller{cache, repository};
    // Keyed by the decoded query, in milliseconds; a query without an entry gets 0 and is answered
    // without delay.
    QHash<QString, int> delays;

    SuggestFixture()
    {
        api.server.route("/search/suggest", [this](const RecordedRequest &request) {
            const QString q = suggestQuery(request);
            QJsonObject suggestion{{"id", q}, {"title", q}};
            ScriptedResponse response =
                ScriptedResponse::json(QJsonDocument(QJsonObject{{"suggestions", QJsonArray{suggestion}}}).toJson());
            response.delayMs = delays.value(q);
            return response;
        });
    }

    QStringList shown() const
    {
        QStringList titles;
        for (const SuggestItem &item : controller.suggestions())
            titles << item.title;
        return titles;
    }
};

}

class SuggestionsTest : public QObject {
    Q_OBJECT
private slots:
    void typingWaitsForAPause()
    {
        SuggestFixture f;
        f.controller.onQueryChanged(QStringLiteral("n"));
        f.clock.advance(1s);
        // One letter never sends a request, however long the pause.
        QCOMPARE(f.api.server.count("/search/suggest"), 0);

        f.controller.onQueryChanged(QStringLiteral("ne"));
        f.clock.advance(100ms);
        f.controller.onQueryChanged(QStringLiteral("neo"));
        f.clock.advance(100ms);
        f.controller.onQueryChanged(QStringLiteral("neon"));
        // By now 499 ms have passed since "ne" but only 299 ms since "neon", so a count of 0
        // proves that each keystroke restarts the 300 ms pause.
        f.clock.advance(299ms);
        QCOMPARE(f.api.server.count("/search/suggest"), 0);
        f.clock.advance(1ms);
        QTRY_COMPARE(f.shown(), QStringList{"neon"});
        QCOMPARE(f.api.server.count("/search/suggest"), 1);
        QCOMPARE(suggestQuery(f.api.server.requests().last()), QStringLiteral("neon"));

        // The same words in another case and spacing come from the cache at once.
        f.controller.clear();
        QVERIFY(f.shown().isEmpty());
        // The clock isn't advanced before the next check, so a cache hit must skip both the pause
        // and the server.
        f.controller.onQueryChanged(QStringLiteral("  NEON "));
        QCOMPARE(f.shown(), QStringList{"neon"});
        QCOMPARE(f.api.server.count("/search/suggest"), 1);
    }

    void aLateAnswerIsCachedButNotShown()
    {
        SuggestFixture f;
        f.delays.insert(QStringLiteral("ne"), 300);
        f.controller.onQueryChanged(QStringLiteral("ne"));
        f.clock.advance(300ms);
        // The request for "ne" must be out before the text changes; otherwise the next keystroke
        // would merely cancel its pause and no late answer would exist.
        QTRY_COMPARE(f.api.server.count("/search/suggest"), 1);
        f.controller.onQueryChanged(QStringLiteral("neo"));
        f.clock.advance(300ms);
        QTRY_COMPARE(f.shown(), QStringList{"neo"});
        // Once "ne" is in the cache its answer has been handled, which gives the repeated check of
        // the shown list its meaning.
        QTRY_VERIFY(f.cache.get(QStringLiteral("ne")));
        QCOMPARE(f.shown(), QStringList{"neo"});
    }

    void aProfileSwitchEmptiesTheCacheAndRefusesOlderAnswers()
    {
        SuggestFixture f;
        // Stored under the scope in force now, "u1|p1", so the lookup after the switch has
        // something to lose.
        f.cache.put(QStringLiteral("kept"), oneSuggestion("kept"), f.cache.currentScope());
        f.delays.insert(QStringLiteral("late"), 200);
        f.controller.onQueryChanged(QStringLiteral("late"));
        f.clock.advance(300ms);
        QTRY_COMPARE(f.api.server.count("/search/suggest"), 1);
        f.scope = QStringLiteral("u1|p2");
        QVERIFY(!f.cache.get(QStringLiteral("kept")));
        f.clock.advance(200ms); // the answer comes after the switch
        QTRY_COMPARE(f.shown(), QStringList{"late"}); // still the newest request of this field
        // The answer was requested under "u1|p1", so it may be shown but must not be stored for
        // "u1|p2".
        QVERIFY(!f.cache.get(QStringLiteral("late")));
    }

    void theCacheKeepsTheFiftyMostRecentlyUsed()
    {
        QString scope = QStringLiteral("s");
        SuggestResultCache cache([&scope] { return scope; });
        // Fills the cache to its limit with q0 to q49, q0 being the oldest until the lookup below
        // refreshes it and leaves q1 as the next to go.
        for (int i = 0; i < 50; ++i)
            cache.put(QStringLiteral("q%1").arg(i), oneSuggestion(QString::number(i)), QStringLiteral("s"));
        QVERIFY(cache.get(QStringLiteral("Q0"))); // now the most recent
        cache.put(QStringLiteral("q50"), oneSuggestion("50"), QStringLiteral("s"));
        QCOMPARE(cache.size(), 50);
        QVERIFY(cache.get(QStringLiteral("q0")));
        QVERIFY(!cache.get(QStringLiteral("q1")));
        QCOMPARE(SuggestResultCache::normalize(QStringLiteral("  Neon \t  LIGHTS ")), QStringLiteral("neon lights"));
    }

    void recentSearchesLiveInThePreferencesFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QStringList list;
        {
            JsonFileKeyValueStore preferences(path);
            RecentSearchesStore store([&preferences]() -> KeyValueStore & { return preferences; });
            QCOMPARE(store.load(), QStringList{});
            // A blank search is dropped before anything is written, so the key doesn't even appear
            // in the preferences.
            QCOMPARE(store.add(QStringLiteral("   "), {}), QStringList{});
            QVERIFY(!preferences.contains(RecentSearchesStore::kKey));
            // Each call gets the list returned by the one before. Entries are trimmed and put
            // first, and the eleventh pushes out "query 1", leaving "query 11" down to "query 2".
            for (int i = 1; i <= 11; ++i)
                list = store.add(QStringLiteral(" query %1 ").arg(i), list);
            QCOMPARE(list.size(), 10);
            QCOMPARE(list.first(), QStringLiteral("query 11"));
            QCOMPARE(list.last(), QStringLiteral("query 2"));
            // Adding ignores case when it looks for a duplicate: the new spelling replaces "query
            // 5" and moves to the front, so the size stays 10.
            list = store.add(QStringLiteral("QUERY 5"), list);
            QCOMPARE(list.first(), QStringLiteral("QUERY 5"));
            QVERIFY(!list.contains(QStringLiteral("query 5")));
            list = store.remove(QStringLiteral("query 9"), list);
            list = store.remove(QStringLiteral("QUERY 10"), list); // exact text only
            QCOMPARE(list.size(), 9);
            // Writes the file before the second store opens the same path; the comparison after
            // reopening depends on it.
            QVERIFY(preferences.flush());
        }
        JsonFileKeyValueStore reopened(path);
        RecentSearchesStore store([&reopened]() -> KeyValueStore & { return reopened; });
        QCOMPARE(store.load(), list);
        store.clear();
        // Clearing leaves the key present with an empty list, which differs from a key that was
        // never set.
        QCOMPARE(reopened.getStringList(RecentSearchesStore::kKey), std::optional(QStringList{}));
    }

    void anUnreadableStoredListIsEmpty()
    {
        MemoryKeyValueStore preferences;
        // A number stands where a list of strings belongs; loading must give an empty list and not
        // fail.
        preferences.setValue(RecentSearchesStore::kKey, QJsonValue(42));
        RecentSearchesStore store([&preferences]() -> KeyValueStore & { return preferences; });
        QCOMPARE(store.load(), QStringList{});
    }
};

QTEST_MAIN(SuggestionsTest)
#include "tst_suggestions.moc"

/*
 * Checks the loaders that turn likes and the watch list into ids, rows and items, and the calls
 * that mirror changes to the service. The loaders find the remote services in app-wide slots,
 * which LibraryService fills and clears. If the service fails or the slot is empty they read the
 * lists stored under favorites.p1 and watchlist.p1, while an answer whose list is malformed is
 * thrown as a FormatException. The last test runs the real start-up steps and leaves its services
 * installed, so it has to stay at the end.
 */
#include "DemoLookup.h"
#include "LoopbackApi.h"
#include "RunTask.h"
#include "ScopedCatalogueMode.h"
#include "ScopedPreferences.h"
#include "base/AppException.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/library/FavoritesService.h"
#include "core/library/LikesLoader.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/library/RemoteWatchlistService.h"
#include "core/library/WatchlistLoader.h"
#include "core/library/WatchlistService.h"
#include "core/utils/StableHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

using namespace zel;
using test::RecordedRequest;
using test::ScriptedResponse;

namespace {

// Joins method and target, for example "GET /watchlist?page_size=100", so one comparison covers
// the number, order, path and query of the requests.
QByteArrayList requestLines(const QList<RecordedRequest> &requests)
{
    QByteArrayList lines;
    for (const auto &request : requests)
        lines << request.method + ' ' + request.target;
    return lines;
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

// The same for library rows, which have a plain id field where MediaItem has a getter.
QStringList idsOf(const QList<LibraryEntry> &entries)
{
    QStringList ids;
    for (const LibraryEntry &entry : entries)
        ids << entry.id;
    return ids;
}

// The service's likes and watch list on loopback, installed in their slots, over
// fresh preferences.
struct LibraryService {
    // Each member builds on the one above: the client needs the server's address, and both
    // services need the client.
    test::ScopedStores stores;
    test::LoopbackServer server;
    // Failed requests are tried again without a pause, so the failure tests take no extra time.
    ApiClient client{server.baseUrl().toString(), test::LoopbackApi::immediateRetryOptions()};
    RemoteFavoritesService likes{client};
    RemoteWatchlistService watchlist{client};

    LibraryService()
    {
        setAppFavoritesRepository(&likes);
        setAppWatchlistRepository(&watchlist);
    }
    // The slots point at members of this object, so they are emptied before those go. The last
    // test also relies on finding both empty.
    ~LibraryService()
    {
        setAppFavoritesRepository(nullptr);
        setAppWatchlistRepository(nullptr);
    }

    // Writes straight into the preferences and past the services, as if the list had been saved
    // earlier. The key ends in p1, the profile the tests load for.
    void storeLikes(const QStringList &ids) { stores.preferences.setStringList(QStringLiteral("favorites.p1"), ids); }
    void storeWatchlist(const QStringList &ids)
    {
        stores.preferences.setStringList(QStringLiteral("watchlist.p1"), ids);
    }
    // Answers the given type alone and gives other types an empty list. The type and body are
    // copied into the handler because it runs after this call has returned. It takes the place of
    // a handler set earlier for the same path.
    void answerLikes(const QByteArray &type, const QByteArray &body)
    {
        server.route("/library", [type, body](const RecordedRequest &request) {
            if (request.target.contains("type=" + type))
                return ScriptedResponse::json(body);
            return ScriptedResponse::json("{\"items\":[]}");
        });
    }
};

// Reads the likes and notes how the read ended.
QCoro::Task<void> readLikesOfAnEndingService(RemoteFavoritesService *likes, bool *failed, bool *ended)
{
    // Called before the try block, so the request is under way while the service still exists.
    // Only the wait for its result may fail.
    auto items = likes->likedItems();
    try {
        co_await std::move(items);
    } catch (const AppException &) {
        *failed = true;
    }
    *ended = true;
}

}

class LibraryLoadersTest : public QObject {
    Q_OBJECT
private slots:
    // A session that ends while its likes are read (a sign-out) takes its likes service
    // with it: the read fails when the songs arrive and asks for nothing more.
    void aLikesReadOutlivingItsServiceAsksNothingMore()
    {
        // The server and client are made by hand here, because the likes service has to be
        // destroyed in the middle of the test while both of them live on.
        test::LoopbackServer server;
        ApiClient client{server.baseUrl().toString(), test::LoopbackApi::immediateRetryOptions()};
        auto likes = std::make_unique<RemoteFavoritesService>(client);
        server.route("/library", [](const RecordedRequest &) {
            ScriptedResponse answer = ScriptedResponse::json("{\"items\":[]}");
            // The server keeps the answer back until releaseHeld(), so the service is certain to
            // be gone before the songs arrive, with no timing involved.
            answer.held = true;
            return answer;
        });
        bool failed = false;
        bool ended = false;
        auto reading = readLikesOfAnEndingService(likes.get(), &failed, &ended);
        // Waits until the song request has reached the server; only then is the read really in
        // progress when the service is destroyed.
        QTRY_COMPARE(server.requests().size(), 1);
        likes.reset();
        server.releaseHeld();
        // Set whether the read succeeds or fails, so this wait ends in both cases and the next
        // check tells them apart.
        QTRY_VERIFY(ended);
        QVERIFY(failed);
        // Still only the request for songs. A read that carried on would have asked for the albums
        // next.
        QCOMPARE(server.requests().size(), 1);
    }

    void theServersLikesReplaceTheDevicesList()
    {
        LibraryService s;
        // A stored like the server does not know. It must not show up in any result below.
        s.storeLikes({"mv9"});
        // The song records cover the odd shapes: an id under ref_id or under id, an empty title, a
        // type that contradicts the list, no id at all, and an entry that is no object. The albums
        // come wrapped in a data object.
        s.server.route("/library", [](const RecordedRequest &request) {
            if (request.target.contains("type=song"))
                return ScriptedResponse::json(
                    "{\"items\":[{\"ref_id\":\"sg2\",\"title\":\"Tide\",\"subtitle\":\"Sara\",\"artwork_url\":\"https://img.example/t.jpg\"},"
                    "{\"id\":\"sg3\",\"title\":\"\",\"type\":\"podcast\",\"artwork_url\":\"\"},{\"title\":\"no id\"},7]}");
            return ScriptedResponse::json("{\"data\":{\"items\":[{\"ref_id\":\"al1\",\"type\":\"album\"}]}}");
        });

        // Songs come before albums. The record without an id is kept with an empty one, while the
        // bare 7 is dropped.
        QCOMPARE(test::runTask(loadLikedMediaIds(QStringLiteral("p1"))), (QStringList{"sg2", "sg3", "", "al1"}));
        QCOMPARE(requestLines(s.server.requests()),
                 (QByteArrayList{"GET /library?type=song&page_size=100", "GET /library?type=album&page_size=100"}));
        QCOMPARE(s.server.requests().first().header("Authorization"), QByteArray("Bearer token-1"));

        const QList<LibraryEntry> entries = test::runTask(loadLikedItems(QStringLiteral("p1")));
        // The kind follows the list that was asked for, so sg3 is a song although its record says
        // podcast. A missing or empty title is replaced by the id, and an empty artwork address
        // counts as none.
        const QList<LibraryEntry> expected{
            {.id = "sg2", .title = "Tide", .subtitle = "Sara", .artSeed = stableSeed("sg2"), .kind = MediaKind::song,
             .routeId = "sg2", .artworkUrl = QStringLiteral("https://img.example/t.jpg")},
            {.id = "sg3", .title = "sg3", .artSeed = stableSeed("sg3"), .kind = MediaKind::song, .routeId = "sg3"},
            {.id = "", .title = "no id", .artSeed = stableSeed(""), .kind = MediaKind::song, .routeId = ""},
            {.id = "al1", .title = "al1", .artSeed = stableSeed("al1"), .kind = MediaKind::album, .routeId = "al1"},
        };
        QCOMPARE(entries, expected);

        // From here on this handler answers /library, and the podcast request shows that a single
        // type is fetched with a single request.
        s.answerLikes("podcast", "{\"items\":[{\"ref_id\":\"pc2\"}]}");
        QCOMPARE(test::runTask(s.likes.likedRefIdsOfType(FavoriteMediaType::podcast)), QStringList{"pc2"});
        QCOMPARE(s.server.requests().last().target, QByteArray("/library?type=podcast&page_size=100"));
    }

    void unreachableServicesFallBackToTheDevice_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("storedLikes");
        QTest::addColumn<QStringList>("likedIds");
        QTest::addColumn<QStringList>("likedRows");
        QTest::addColumn<QStringList>("storedWatchlist");
        QTest::addColumn<QStringList>("saved");
        // Shrinks in two steps. The ids leave out artist:ar2, which is no media title, giving
        // three; the rows also leave out zz9, which the catalogue does not know, giving two.
        const QStringList liked{"artist:ar2", "mv1", "zz9", "sg1"};
        // Here zz9 is dropped in one step, as the watch list is loaded as items: three stored ids
        // give two items.
        const QStringList watchlist{"mv1", "zz9", "sr2"};
        // Each failure runs with nothing stored and with stored lists, six rows in all. The
        // expected values do not depend on the failure, since all three have to end in the same
        // fallback.
        for (const QString failure : {"500", "refused", "no service"}) {
            // With nothing stored the sample seed is expected: two likes and three saved titles.
            QTest::addRow("%s, nothing stored", qPrintable(failure))
                << failure << QStringList() << QStringList{"sg1", "mv3"} << QStringList{"sg1", "mv3"} << QStringList()
                << QStringList{"sr2", "mv1", "pc1"};
            QTest::addRow("%s, stored", qPrintable(failure))
                << failure << liked << QStringList{"mv1", "zz9", "sg1"} << QStringList{"mv1", "sg1"} << watchlist
                << QStringList{"mv1", "sr2"};
        }
    }
    void unreachableServicesFallBackToTheDevice()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, storedLikes);
        QFETCH(QStringList, likedIds);
        QFETCH(QStringList, likedRows);
        QFETCH(QStringList, storedWatchlist);
        QFETCH(QStringList, saved);
        // Needed for the sample seed and for resolving ids such as mv1. The test after the next
        // one shows that both are missing without it.
        const test::ScopedSampleCatalogue sampleMode;
        LibraryService s;
        // An empty list is not written at all, because a key that is absent is the case that
        // brings up the seed.
        if (!storedLikes.isEmpty())
            s.storeLikes(storedLikes);
        if (!storedWatchlist.isEmpty())
            s.storeWatchlist(storedWatchlist);
        s.server.setDefault(ScriptedResponse::json("{\"code\":\"INTERNAL\"}", 500));
        if (failure == QLatin1String("refused"))
            s.server.stop();
        // Emptying the slots is what a device without the service's library looks like to the
        // loaders. The server still runs, so the check below can show that nobody asked it.
        if (failure == QLatin1String("no service")) {
            setAppFavoritesRepository(nullptr);
            setAppWatchlistRepository(nullptr);
        }

        QCOMPARE(test::runTask(loadLikedMediaIds(QStringLiteral("p1"))), likedIds);
        const QList<LibraryEntry> rows = test::runTask(loadLikedItems(QStringLiteral("p1")));
        QCOMPARE(idsOf(rows), likedRows);
        const QList<MediaItem> items = test::runTask(loadWatchlist(QStringLiteral("p1")));
        QCOMPARE(idsOf(items), saved);
        if (failure == QLatin1String("500"))
            QCOMPARE(s.server.requests().size(), 3); // the first refusal of each load ends it
        if (failure == QLatin1String("no service"))
            QVERIFY(s.server.requests().isEmpty());

        // Offline rows show what the ids stand for, never a raw id as a title.
        for (const LibraryEntry &row : rows) {
            // Both the seeded and the stored rows resolve to items of the catalogue, so each row
            // is compared with the item its id stands for.
            const MediaItem &item = test::demoItem(row.id);
            QCOMPARE(row.title, item.title());
            QCOMPARE(row.kind, item.kind());
            QCOMPARE(row.artSeed, item.artSeed());
        }
        QCOMPARE(items.first(), test::demoItem(saved.first()));
        // What the offline lists leave out stays stored, and reading writes nothing: an
        // unwritten list stays the sample seed.
        const auto stored = [&s](const QString &key) {
            // A missing key reads as an empty list, so this alone cannot tell "absent" from
            // "stored empty". The contains() check below does that for the likes.
            return s.stores.preferences.value(key).value_or(QJsonValue()).toVariant().toStringList();
        };
        QCOMPARE(stored(QStringLiteral("favorites.p1")), storedLikes);
        QCOMPARE(stored(QStringLiteral("watchlist.p1")), storedWatchlist);
        QCOMPARE(s.stores.preferences.contains(QStringLiteral("favorites.p1")), !storedLikes.isEmpty());
    }

    // In a service session the device's lists resolve the service's titles alone: no
    // sample seed for an empty list, no sample title for a stored sample id.
    void aServiceSessionsDeviceFallbackHoldsNoSampleTitle()
    {
        // Sample mode is not turned on here, which is what makes this a service session.
        LibraryService s;
        // The only source of titles in this test: an id not registered here cannot be resolved.
        MediaItemRegistry registry;
        setMediaItemRegistry(&registry);
        registry.registerItem(MediaItem(MediaItem::Fields{.id = "svc-1", .title = "Service", .kind = MediaKind::movie}));
        s.server.stop();
        // Nothing has been stored yet, and in this mode that gives empty lists where sample mode
        // would bring up its seed.
        QVERIFY(test::runTask(loadLikedMediaIds(QStringLiteral("p1"))).isEmpty());
        QVERIFY(test::runTask(loadLikedItems(QStringLiteral("p1"))).isEmpty());
        QVERIFY(test::runTask(loadWatchlist(QStringLiteral("p1"))).isEmpty());

        // The ids mv1 and sr2 resolve in the sample mode test above but must drop out here,
        // leaving svc-1 alone.
        s.storeLikes({"mv1", "svc-1"});
        s.storeWatchlist({"sr2", "svc-1"});
        QCOMPARE(idsOf(test::runTask(loadLikedItems(QStringLiteral("p1")))), QStringList{"svc-1"});
        QCOMPARE(idsOf(test::runTask(loadWatchlist(QStringLiteral("p1")))), QStringList{"svc-1"});
        // The registry is a local variable, so the slot is emptied before it goes out of scope.
        setMediaItemRegistry(nullptr);
    }

    void aRecordListThatIsNoListFailsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << QByteArray("{\"items\":{\"ref_id\":\"sg1\"}}");
        QTest::newRow("text") << QByteArray("{\"items\":\"sg1\"}");
        QTest::newRow("inside data") << QByteArray("{\"data\":{\"items\":7}}");
    }
    // An answer that arrived but makes no sense must fail the load. It is not treated like a
    // server that cannot be reached, so the device's list is not shown in its place.
    void aRecordListThatIsNoListFailsTheLoad()
    {
        QFETCH(QByteArray, body);
        LibraryService s;
        s.server.setDefault(ScriptedResponse::json(body));
        QVERIFY(test::failureOf<FormatException>(loadLikedMediaIds(QStringLiteral("p1"))));
        QVERIFY(test::failureOf<FormatException>(loadLikedItems(QStringLiteral("p1"))));
        QVERIFY(test::failureOf<FormatException>(loadWatchlist(QStringLiteral("p1"))));
    }

    // Covers both shapes the answer may have: a bare array first, and then an object with the list
    // under items.
    void theServersWatchlistIsReadFromOnePage()
    {
        LibraryService s;
        // Stored on the device only, so its absence below shows that the server's list replaces
        // the device's.
        s.storeWatchlist({"mv1"});
        s.server.route("/watchlist", [](const RecordedRequest &) {
            return ScriptedResponse::json(
                "[{\"type\":\"series\",\"id\":\"sr9\",\"title\":\"Bazaar\",\"subtitle\":\"3 seasons\",\"artwork_url\":\"https://img.example/b.jpg\"},"
                "{\"type\":\"movie\",\"id\":\"mv7\",\"artwork_url\":\"\"},{\"id\":\"pc3\",\"type\":\"podcast\"},\"not a title\"]");
        });
        const QList<MediaItem> items = test::runTask(loadWatchlist(QStringLiteral("p1")));
        QCOMPARE(requestLines(s.server.requests()), QByteArrayList{"GET /watchlist?page_size=100"});
        // Three of the four entries become items; the plain text at the end is skipped.
        QCOMPARE(idsOf(items), (QStringList{"sr9", "mv7", "pc3"}));
        QCOMPARE(items.at(0), MediaItem(MediaItem::Fields{.id = "sr9", .title = "Bazaar", .subtitle = "3 seasons",
                                                          .kind = MediaKind::series, .artSeed = stableSeed("sr9"),
                                                          .artworkUrl = QStringLiteral("https://img.example/b.jpg")}));
        // An item without a title keeps an empty one, unlike the rows of the likes, which fall
        // back to the id. The empty artwork address counts as none.
        QCOMPARE(items.at(1), MediaItem(MediaItem::Fields{.id = "mv7", .kind = MediaKind::movie, .artSeed = stableSeed("mv7")}));
        // The record says podcast, but the watch list gives it the kind movie, which matches what
        // saving a podcast sends.
        QCOMPARE(items.at(2).kind(), MediaKind::movie);

        s.server.route("/watchlist", [](const RecordedRequest &) {
            return ScriptedResponse::json("{\"items\":[{\"id\":\"mv2\"}]}");
        });
        QCOMPARE(idsOf(test::runTask(loadWatchlist(QStringLiteral("p1")))), QStringList{"mv2"});
    }

    // The id holds "/" and "?" to show the encoding: in a path a/b?c becomes a%2Fb%3Fc, while in a
    // JSON body it stays as it is.
    void mirroredChangesReportWhetherTheServiceTookThem_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("like") << "like" << 200 << QByteArray("POST /library")
                              << QByteArray(R"({"ref_id":"a/b?c","type":"album"})");
        QTest::newRow("unlike") << "unlike" << 204 << QByteArray("DELETE /library/a%2Fb%3Fc") << QByteArray();
        QTest::newRow("save series") << "save series" << 201 << QByteArray("POST /watchlist")
                                     << QByteArray(R"({"media_id":"a/b?c","type":"series"})");
        // A podcast is sent to the watch list with the type movie.
        QTest::newRow("save podcast") << "save podcast" << 201 << QByteArray("POST /watchlist")
                                      << QByteArray(R"({"media_id":"a/b?c","type":"movie"})");
        QTest::newRow("unsave") << "unsave" << 200 << QByteArray("DELETE /watchlist/a%2Fb%3Fc") << QByteArray();
        // The rows without an expected body leave the request body unchecked; for the refused ones
        // only the request line and the reported result count.
        QTest::newRow("like refused") << "like" << 500 << QByteArray("POST /library") << QByteArray();
        QTest::newRow("unsave refused") << "unsave" << 404 << QByteArray("DELETE /watchlist/a%2Fb%3Fc") << QByteArray();
    }
    void mirroredChangesReportWhetherTheServiceTookThem()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, body);
        LibraryService s;
        // A 204 has no content, so its body is left empty.
        s.server.setDefault(ScriptedResponse::json(status == 204 ? QByteArray() : QByteArray("{}"), status));
        const QString id = QStringLiteral("a/b?c");
        // Each call makes a new task for the row's change. It is used twice: with the services
        // installed and again after they are removed.
        const auto mirror = [&] {
            if (change == QLatin1String("like"))
                return syncFavoriteToggleRemote(FavoriteMediaType::album, id, true);
            if (change == QLatin1String("unlike"))
                return syncFavoriteToggleRemote(FavoriteMediaType::album, id, false);
            if (change == QLatin1String("save series"))
                return syncWatchlistAddRemote(id, MediaKind::series);
            if (change == QLatin1String("save podcast"))
                return syncWatchlistAddRemote(id, MediaKind::podcast);
            return syncWatchlistRemoveRemote(id);
        };
        // A status below 300 means that the service took the change. A refusal is reported as
        // false and does not throw.
        QCOMPARE(test::runTask(mirror()), status < 300);
        QCOMPARE(requestLines(s.server.requests()), QByteArrayList{request});
        // Compared as parsed JSON, so the order of the keys and the spacing do not matter.
        if (!body.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(s.server.requests().first().body), QJsonDocument::fromJson(body));

        // Without the service's library only the device's list changes: nothing to mirror.
        setAppFavoritesRepository(nullptr);
        setAppWatchlistRepository(nullptr);
        // Counts as success, since there is no service to refuse the change. The request count
        // stays at the one from before.
        QVERIFY(test::runTask(mirror()));
        QCOMPARE(s.server.requests().size(), 1);
    }

    // Last: the installed services live for the rest of the process.
    void theStartUpStepsInstallEachServiceOnce()
    {
        // Static, because the services installed below keep using its client after this test has
        // returned.
        static test::LoopbackApi api;
        api.server.setDefault(ScriptedResponse::json("{\"items\":[]}"));
        // Both slots have to be empty at the start, or the steps below would find a service
        // already there and install nothing.
        QCOMPARE(appFavoritesRepository(), nullptr);
        QCOMPARE(appWatchlistRepository(), nullptr);
        // The client slot is filled only for the installation. The requests at the end still work
        // after it is cleared, so the services do not depend on it any longer.
        setAppApiClient(&api.client);
        test::runTask(initAppWatchlistRepository());
        test::runTask(initAppFavoritesRepository());
        setAppApiClient(nullptr);
        RemoteFavoritesService *likes = appFavoritesRepository();
        RemoteWatchlistService *watchlist = appWatchlistRepository();
        QVERIFY(likes && watchlist);
        // The second round must leave the same two objects in the slots, since other code may
        // already hold pointers to them.
        test::runTask(initAppWatchlistRepository());
        test::runTask(initAppFavoritesRepository());
        QCOMPARE(appFavoritesRepository(), likes);
        QCOMPARE(appWatchlistRepository(), watchlist);
        test::runTask(likes->likedMediaIds());
        test::runTask(watchlist->list());
        // Two requests for the likes, songs and albums, and one for the watch list, so the
        // installed services really reach the server.
        QCOMPARE(api.server.count("/library"), 2);
        QCOMPARE(api.server.count("/watchlist"), 1);
    }

private:
    // The art seed expected for an id, computed with the same hash for rows and items.
    static qint64 stableSeed(const char *id) { return stableStringHash(QString::fromLatin1(id)); }
};

// The loaders need an event loop but no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(LibraryLoadersTest)
#include "tst_library_loaders.moc"

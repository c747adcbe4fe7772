/*
 * Tests how local playlists work together with a remote playlist service: the HTTP calls, the map
 * from local to server ids, the merged list and the items and durations shown. A loopback server
 * gives scripted answers and records what it receives, so a test runs a task and then compares the
 * recorded requests with the local state. A local playlist gets a server twin when an item change
 * first needs one, and the twin's id is stored under the active profile. The id map, the active
 * profile and the app's repository are reached through global slots, which the tests fill and
 * empty again.
 */
#include "ScopedCatalogueMode.h"
#include "CatalogueFixtures.h"
#include "DemoLookup.h"
#include "LoopbackApi.h"
#include "RunTask.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/storage/KeyValueStore.h"
#include "core/cache/MediaItemRegistry.h"
#include "features/library/data/MergedPlaylists.h"
#include "features/library/data/PlaylistDisplayItems.h"
#include "features/library/data/PlaylistMirror.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistIdMap.h"
#include "features/library/data/RemotePlaylistService.h"

#include "core/utils/StableHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;

namespace {

QJsonObject bodyOf(const test::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Lists method and path in the order of arrival. Tests that check escaping or the query compare
// the raw target instead.
QByteArrayList pathsOf(const QList<test::RecordedRequest> &requests)
{
    QByteArrayList paths;
    for (const auto &request : requests)
        paths << request.method + ' ' + request.path();
    return paths;
}

// The mirror's world: a loopback service, the id map over its own store and the
// active profile, installed for one test.
struct Mirror {
    test::LoopbackApi api;
    // Members are built in the order written and destroyed in reverse: the client needs the
    // server's address, the service needs the client, and the id map needs the store.
    ApiClient client{api.server.baseUrl().toString(), test::LoopbackApi::immediateRetryOptions()};
    RemotePlaylistService remote{client};
    MemoryKeyValueStore preferences;
    RemotePlaylistIdMap ids{preferences};
    ValueNotifier<QString> activeProfile{QStringLiteral("p1")};
    // This playlist is handed straight to the mirror functions and is not held by the playlists
    // service below, which starts empty.
    Playlist road{QStringLiteral("pl1"), QStringLiteral("Road")};
    PlaylistService playlists;

    Mirror()
    {
        setRemotePlaylistIdMap(&ids);
        setActiveProfileIdNotifier(&activeProfile);
        playlists.hydrate(preferences, QStringLiteral("p1"));
    }
    ~Mirror()
    {
        // The slots point at members of this object. A destructor body runs before the members are
        // destroyed, so the slots are emptied while their targets still exist.
        setRemotePlaylistIdMap(nullptr);
        setActiveProfileIdNotifier(nullptr);
    }

    // GET "/playlists" lists these server playlists.
    void lists(const QByteArray &playlists)
    {
        // The handler runs after this function has returned, so it keeps its own copy of the
        // bytes.
        api.server.route("/playlists", [playlists](const test::RecordedRequest &request) {
            if (request.method == "GET")
                return test::ScriptedResponse::json("{\"data\":[" + playlists + "]}");
            return test::ScriptedResponse::json("{\"id\":\"srv-new\"}");
        });
    }

    // POST "/playlists" answers with a playlist of this id, after a pause long enough
    // for a second caller to arrive while the first waits.
    void createsAs(const QByteArray &serverId)
    {
        api.server.route("/playlists", [serverId](const test::RecordedRequest &request) {
            // The name comes from the request, so the created playlist carries whatever name the
            // caller sent.
            const QJsonObject created{{QStringLiteral("id"), QString::fromLatin1(serverId)},
                                      {QStringLiteral("name"), bodyOf(request).value(QStringLiteral("name"))}};
            auto response = test::ScriptedResponse::json(QJsonDocument(created).toJson(QJsonDocument::Compact));
            response.delayMs = 50;
            return response;
        });
    }
};

}

class RemotePlaylistsTest : public QObject {
    Q_OBJECT
private slots:
    void addItemPostsTheRefIdToTheEncodedPlaylistPath()
    {
        test::LoopbackApi api;
        // The answer mixes usable and damaged entries. From item_ids the number 7 is dropped. From
        // items the entry without an id, the plain string and the entry whose duration is text are
        // dropped. That leaves mv1 and sg2 in both lists.
        api.server.setDefault(test::ScriptedResponse::json(
            "{\"id\":\"s/1\",\"name\":\"Road\",\"item_ids\":[\"mv1\",7,\"sg2\"],\"items\":["
            "{\"ref_id\":\"mv1\",\"kind\":\"video\",\"title\":\"Neon\",\"subtitle\":\"2021\",\"artwork_url\":\"\",\"duration_ms\":5400000},"
            "{\"ref_id\":\"sg2\",\"kind\":\"audio\",\"title\":\"Tide\",\"artwork_url\":\"https://img.example/t.jpg\"},"
            "{\"ref_id\":\"\",\"title\":\"no id\"},"
            "\"not an item\","
            "{\"ref_id\":\"sg3\",\"duration_ms\":\"long\"}]}"));
        RemotePlaylistService remote(api.client);

        const Playlist updated = test::runTask(remote.addItem(QStringLiteral("s/1 ?"), QStringLiteral("mv1")));

        QCOMPARE(api.server.requests().size(), 1);
        const auto &request = api.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        // The id "s/1 ?" becomes s%2F1%20%3F. Unescaped, the slash would add a path segment and
        // the question mark would start the query.
        QCOMPARE(request.target, QByteArray("/playlists/s%2F1%20%3F/items"));
        QCOMPARE(bodyOf(request), (QJsonObject{{QStringLiteral("ref_id"), QStringLiteral("mv1")}}));
        // The service sets neither header in this test's call; they show that the request went
        // through the shared client with its sign-in and profile data.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(request.header("X-Viewing-Profile-Id"), QByteArray("p1"));

        QCOMPARE(updated.id(), QStringLiteral("s/1"));
        QCOMPARE(updated.itemIds(), (QStringList{QStringLiteral("mv1"), QStringLiteral("sg2")}));
        // The service's kinds are translated, video to movie and audio to song. A duration that
        // was not sent stays absent and does not turn into zero.
        const QList<PlaylistItemMeta> expected{
            {QStringLiteral("mv1"), MediaKind::movie, QStringLiteral("Neon"), QStringLiteral("2021"), std::nullopt, 5400000},
            {QStringLiteral("sg2"), MediaKind::song, QStringLiteral("Tide"), QString(), QStringLiteral("https://img.example/t.jpg"),
             std::nullopt},
        };
        QCOMPARE(updated.itemMeta(), expected);
    }

    void addItemFailuresReachTheCaller()
    {
        test::LoopbackApi api;
        api.server.setDefault(test::ScriptedResponse::json("{\"code\":\"NOT_FOUND\"}", 404));
        RemotePlaylistService remote(api.client);
        // The plain service call hands the failure on, unlike removePlaylistItem further down,
        // which completes although the service fails. The code is taken from the JSON body and not
        // from the status number.
        const auto failure = test::failureOf<ApiException>(remote.addItem(QStringLiteral("s1"), QStringLiteral("mv1")));
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("NOT_FOUND"));
    }

    void concurrentAdditionsCreateOneServerTwin()
    {
        Mirror m;
        m.createsAs("srv-9");
        m.api.server.route("/playlists/srv-9/items", [](const test::RecordedRequest &) {
            return test::ScriptedResponse::json("{\"id\":\"srv-9\"}");
        });

        // Both calls are made before either is waited for, so the second arrives while the first
        // creation is still unanswered. If it did not share that creation, two server playlists
        // would stand for one local playlist.
        auto first = mirrorAddedItem(m.remote, m.road, QStringLiteral("mv1"));
        auto second = mirrorAddedItem(m.remote, m.road, QStringLiteral("sg2"));
        test::runTask(std::move(first));
        test::runTask(std::move(second));

        QCOMPARE(pathsOf(m.api.server.requests()),
                 (QByteArrayList{"POST /playlists", "POST /playlists/srv-9/items", "POST /playlists/srv-9/items"}));
        QCOMPARE(bodyOf(m.api.server.requests().first()), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Road")}}));
        // The additions also keep the order of the calls: mv1 belongs to the first request after
        // the creation, sg2 to the second.
        QCOMPARE(bodyOf(m.api.server.requests().at(2)).value(QStringLiteral("ref_id")).toString(), QStringLiteral("sg2"));
        // The map is stored as a plain JSON object from local id to server id, under a key of its
        // profile.
        QCOMPARE(m.preferences.getString(RemotePlaylistIdMap::keyFor(QStringLiteral("p1"))),
                 std::optional<QString>(QStringLiteral("{\"pl1\":\"srv-9\"}")));

        // Known now: no second creation.
        QCOMPARE(test::runTask(ensureRemotePlaylistId(m.remote, m.road)), QStringLiteral("srv-9"));
        QCOMPARE(m.api.server.count("/playlists"), 1);
    }

    void aFailedCreationReachesEveryCallerAndIsTriedAgain()
    {
        Mirror m;
        auto refused = test::ScriptedResponse::json("{\"code\":\"UNAVAILABLE\"}", 503);
        refused.delayMs = 50;
        // A queued answer is used once, so the creation further down is answered by the route
        // installed there.
        m.api.server.enqueue("/playlists", refused);

        auto first = ensureRemotePlaylistId(m.remote, m.road);
        auto second = ensureRemotePlaylistId(m.remote, m.road);
        QVERIFY(test::failureOf<ApiException>(std::move(first)));
        QVERIFY(test::failureOf<ApiException>(std::move(second)));
        // One request proves two things: both callers shared the creation, and the POST was not
        // repeated after the 503.
        QCOMPARE(m.api.server.count("/playlists"), 1);
        // A failed creation leaves no mapping behind, which lets the next call start afresh and
        // not meet the old failure again.
        QVERIFY(!m.ids.get(QStringLiteral("p1"), QStringLiteral("pl1")));

        m.createsAs("srv-2");
        QCOMPARE(test::runTask(ensureRemotePlaylistId(m.remote, m.road)), QStringLiteral("srv-2"));
        QCOMPARE(m.api.server.count("/playlists"), 2);
    }

    void theSameLocalIdInAnotherProfileGetsItsOwnTwin()
    {
        Mirror m;
        m.createsAs("srv-p1");
        auto forFirst = ensureRemotePlaylistId(m.remote, m.road);
        // The profile changes while the first creation is still waiting for its delayed answer.
        // The result has to be recorded under p1, where the call began, and not under the profile
        // active when the answer arrives.
        m.activeProfile.setValue(QStringLiteral("p2"));
        // The local id is pl1 here too, so a pending creation must be told apart by profile as
        // well as by id. Otherwise this call would join the one for p1 and p2 would get no twin of
        // its own.
        auto forSecond = ensureRemotePlaylistId(m.remote, m.road);
        QCOMPARE(test::runTask(std::move(forFirst)), QStringLiteral("srv-p1"));
        test::runTask(std::move(forSecond));
        // The route answers both requests with the same server id, so the proof lies in the two
        // creations and the entry in each profile, not in differing ids.
        QCOMPARE(m.api.server.count("/playlists"), 2);
        QVERIFY(m.ids.get(QStringLiteral("p1"), QStringLiteral("pl1")));
        QVERIFY(m.ids.get(QStringLiteral("p2"), QStringLiteral("pl1")));
    }

    void aCreatedPlaylistWithoutAnIdIsNotRecorded()
    {
        Mirror m;
        // The answer is a success with valid JSON but no id. Recording it would tie the local
        // playlist to a twin that cannot be addressed.
        m.api.server.setDefault(test::ScriptedResponse::json("{\"name\":\"Road\"}"));
        QVERIFY(test::failureOf<FormatException>(ensureRemotePlaylistId(m.remote, m.road)));
        QVERIFY(!m.ids.get(QStringLiteral("p1"), QStringLiteral("pl1")));
        // Not even an empty map is written for the profile.
        QVERIFY(!m.preferences.contains(RemotePlaylistIdMap::keyFor(QStringLiteral("p1"))));
    }

    void theIdMapKeepsTextEntriesAndIsReadOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mapped");
        // The entry with the number 7 is skipped by itself; the text entry beside it survives.
        QTest::newRow("object") << "{\"pl1\":\"s1\",\"pl2\":7}" << "s1";
        QTest::newRow("not JSON") << "{\"pl1\":" << QString();
        QTest::newRow("not an object") << "[\"s1\"]" << QString();
    }
    void theIdMapKeepsTextEntriesAndIsReadOnce()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mapped);
        const QString key = RemotePlaylistIdMap::keyFor(QStringLiteral("p1"));
        MemoryKeyValueStore preferences;
        preferences.setString(key, stored);
        RemotePlaylistIdMap ids(preferences);
        // This first lookup loads the profile's map. A missing mapping is compared as an empty
        // string, which is how the data rows say that none is expected.
        QCOMPARE(ids.get(QStringLiteral("p1"), QStringLiteral("pl1")).value_or(QString()), mapped);
        QVERIFY(!ids.get(QStringLiteral("p1"), QStringLiteral("pl2")));

        // Changes the store behind the map's back. The map has already read this profile, so it
        // goes on answering from memory.
        preferences.setString(key, QStringLiteral("{\"pl2\":\"late\"}"));
        QVERIFY(!ids.get(QStringLiteral("p1"), QStringLiteral("pl2")));
        // Setting an entry writes out the whole map from memory and so replaces the text stored
        // above. For the first row that gives pl1 with s1 and pl3 with s3; neither the number nor
        // "late" remains.
        ids.set(QStringLiteral("p1"), QStringLiteral("pl3"), QStringLiteral("s3"));
        QJsonObject expected{{QStringLiteral("pl3"), QStringLiteral("s3")}};
        if (!mapped.isEmpty())
            expected.insert(QStringLiteral("pl1"), mapped);
        QCOMPARE(QJsonDocument::fromJson(preferences.getString(key)->toUtf8()).object(), expected);
    }

    void theServersPlaylistsAndTheirChangesUseOneEncodedSegmentPerId()
    {
        test::LoopbackApi api;
        api.server.setDefault(test::ScriptedResponse::json("{}"));
        api.server.route("/playlists", [](const test::RecordedRequest &) {
            // The list stands under "items" here and under "data" in Mirror::lists; the service
            // reads both forms.
            return test::ScriptedResponse::json(
                "{\"items\":[{\"id\":\"s1\",\"name\":\"Road\",\"item_ids\":[\"mv1\"],"
                "\"items\":[{\"ref_id\":\"mv1\",\"duration_ms\":\"long\"},{\"ref_id\":\"sg2\",\"duration_ms\":1000}]},"
                "\"not a playlist\",{\"name\":\"no id\"}]}");
        });
        RemotePlaylistService remote(api.client);

        const QList<Playlist> listed = test::runTask(remote.list());
        // Two of three entries remain: the plain string is dropped, while the object without an id
        // is kept as a playlist whose id is empty.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().id(), QStringLiteral("s1"));
        QCOMPARE(listed.first().itemMeta().size(), 1); // the badly typed length costs that item only
        QCOMPARE(listed.at(1).id(), QString());

        // Used as playlist id and as item id, so both places in the path have to escape it.
        const QString odd = QStringLiteral("a/b?c");
        test::runTask(remote.removeItem(odd, odd));
        test::runTask(remote.rename(odd, QStringLiteral("Night")));
        test::runTask(remote.deletePlaylist(odd));
        QCOMPARE(pathsOf(api.server.requests()).size(), 4);
        QByteArrayList targets;
        for (const auto &request : api.server.requests())
            targets << request.method + ' ' + request.target;
        // The listing asks for 100 playlists in one request. The odd id stays a single segment
        // wherever it appears, as a%2Fb%3Fc.
        QCOMPARE(targets, (QByteArrayList{"GET /playlists?page_size=100", "DELETE /playlists/a%2Fb%3Fc/items/a%2Fb%3Fc",
                                          "POST /playlists/a%2Fb%3Fc/rename", "DELETE /playlists/a%2Fb%3Fc"}));
        // A rename is a POST to its own sub-path, with the new name in the body.
        QCOMPARE(bodyOf(api.server.requests().at(2)), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Night")}}));
    }

    void eachChangeReachesTheServiceAsItsPlaylistCalls_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("playlist");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::addColumn<QStringList>("localAfter"); // name and item ids of pl1, or nothing
        // Removing an item needs the server twin, so a local playlist without one is created on
        // the service before the DELETE is sent.
        QTest::newRow("remove, local without twin") << "remove" << "pl1"
            << QByteArrayList{"POST /playlists", "DELETE /playlists/srv-9/items/mv1"} << QStringList{"Road", "sg2"};
        // No local playlist has the id srv-5, so the change goes straight to the service and pl1
        // keeps its items.
        QTest::newRow("remove, service only") << "remove" << "srv-5"
            << QByteArrayList{"DELETE /playlists/srv-5/items/mv1"} << QStringList{"Road", "mv1", "sg2"};
        // Renaming a local playlist stays local: no twin is created for it and no request is sent.
        QTest::newRow("rename, local") << "rename" << "pl1" << QByteArrayList{} << QStringList{"Night", "mv1", "sg2"};
        QTest::newRow("rename, service only") << "rename" << "srv-5"
            << QByteArrayList{"POST /playlists/srv-5/rename"} << QStringList{"Road", "mv1", "sg2"};
        // Nothing is sent here either, although this case runs with a twin already mapped.
        QTest::newRow("delete, local") << "delete" << "pl1" << QByteArrayList{} << QStringList{};
        QTest::newRow("delete, service only") << "delete" << "srv-5"
            << QByteArrayList{"DELETE /playlists/srv-5"} << QStringList{"Road", "mv1", "sg2"};
    }
    void eachChangeReachesTheServiceAsItsPlaylistCalls()
    {
        QFETCH(QString, change);
        QFETCH(QString, playlist);
        QFETCH(QByteArrayList, requests);
        QFETCH(QStringList, localAfter);
        Mirror m;
        m.createsAs("srv-9");
        // Covers the paths other than /playlists, which keeps the route installed above.
        m.api.server.setDefault(test::ScriptedResponse::json("{}"));
        // Filling the playlist through the local service sends no requests, so the recorded list
        // starts with the change under test. As the first playlist in a fresh store it gets the id
        // pl1, which the data rows count on.
        const Playlist local = m.playlists.create(QStringLiteral("Road"));
        m.playlists.addItem(local.id(), QStringLiteral("mv1"));
        m.playlists.addItem(local.id(), QStringLiteral("sg2"));
        const bool deletion = change == QLatin1String("delete");
        // Only the deletion starts with a twin; the removal row expects that none exists yet.
        if (deletion)
            m.ids.set(QStringLiteral("p1"), local.id(), QStringLiteral("srv-1"));

        // Wraps the chosen change so that it can run twice, first with the remote service and then
        // with none.
        const auto run = [&](RemotePlaylistService *remote) {
            if (change == QLatin1String("remove"))
                return removePlaylistItem(m.playlists, remote, playlist, QStringLiteral("mv1"));
            if (change == QLatin1String("rename"))
                return renamePlaylist(m.playlists, remote, playlist, QStringLiteral("Night"));
            return deletePlaylist(m.playlists, remote, playlist);
        };
        test::runTask(run(&m.remote));
        QByteArrayList sent;
        for (const auto &request : m.api.server.requests())
            sent << request.method + ' ' + request.target;
        QCOMPARE(sent, requests);
        const std::optional<Playlist> after = m.playlists.byId(local.id());
        // Folds the playlist into one list, its name followed by its item ids. A deleted playlist
        // gives an empty list, so one column can describe both outcomes.
        QCOMPARE(after ? QStringList{after->name()} + after->itemIds() : QStringList(), localAfter);
        if (deletion) // the twin of a deleted local playlist stays mapped, so it never shows as the service's own
            QCOMPARE(m.ids.mappedRemoteIds(QStringLiteral("p1")), QSet<QString>{QStringLiteral("srv-1")});

        // Without a remote service, only local playlists change.
        const qsizetype sentBefore = m.api.server.requests().size();
        // This repeats a change that was already made. For the local deletion the playlist is gone
        // by now, so the call also meets an id that nobody knows and has no service to ask.
        test::runTask(run(nullptr));
        QCOMPARE(m.api.server.requests().size(), sentBefore);
    }

    void aRemovalThatFailsOnTheServiceStillRemovesLocally()
    {
        Mirror m;
        // The default answers every path with this failure, so the creation of the twin fails and
        // the removal has no server playlist to address.
        m.api.server.setDefault(test::ScriptedResponse::json("{\"code\":\"UNAVAILABLE\"}", 503));
        const Playlist local = m.playlists.create(QStringLiteral("Road"));
        m.playlists.addItem(local.id(), QStringLiteral("mv1"));
        // The task completes normally: the local change counts, and a failing service must not
        // stop the user from editing a playlist.
        test::runTask(removePlaylistItem(m.playlists, &m.remote, local.id(), QStringLiteral("mv1")));
        QVERIFY(m.playlists.byId(local.id())->itemIds().isEmpty());
        QVERIFY(!m.ids.get(QStringLiteral("p1"), local.id()));
    }

    void theMergedListShowsLocalThenServiceOnlyPlaylists_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("merged");
        // The service also lists srv-1, but it is mapped to pl1 and would show the same playlist
        // twice. The other two follow the local ones in the service's order.
        QTest::newRow("listed") << "listed" << QStringList{"pl1", "pl2", "srv-2", "srv-3"};
        QTest::newRow("500") << "500" << QStringList{"pl1", "pl2"};
        QTest::newRow("refused") << "refused" << QStringList{"pl1", "pl2"};
        QTest::newRow("no service") << "none" << QStringList{"pl1", "pl2"};
    }
    void theMergedListShowsLocalThenServiceOnlyPlaylists()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, merged);
        Mirror m;
        m.playlists.create(QStringLiteral("Road"));
        m.playlists.create(QStringLiteral("Night"));
        m.ids.set(QStringLiteral("p1"), QStringLiteral("pl1"), QStringLiteral("srv-1"));
        // In srv-2 the duration 1.5 is not a whole number of milliseconds. That playlist is still
        // listed, with one of its two items.
        m.lists("{\"id\":\"srv-1\",\"name\":\"Road\"},"
                "{\"id\":\"srv-2\",\"name\":\"Gym\",\"items\":[{\"ref_id\":\"sg1\",\"duration_ms\":1.5},{\"ref_id\":\"sg2\"}]},"
                "{\"id\":\"srv-3\",\"name\":\"Rain\"}");
        // Installing a route for the same path again replaces the earlier one.
        if (service == QLatin1String("500"))
            m.api.server.route("/playlists", [](const test::RecordedRequest &) { return test::ScriptedResponse::withStatus(500); });
        // A stopped server gives no HTTP answer at all, unlike the 500 above. Both cases fall back
        // to the local playlists and raise no error.
        if (service == QLatin1String("refused"))
            m.api.server.stop();
        RemotePlaylistService *remote = service == QLatin1String("none") ? nullptr : &m.remote;

        const QList<Playlist> playlists = test::runTask(loadMergedPlaylists(m.playlists, remote));
        QStringList ids;
        for (const Playlist &playlist : playlists)
            ids << playlist.id();
        QCOMPARE(ids, merged);
        if (service == QLatin1String("listed"))
            QCOMPARE(playlists.at(2).itemMeta().size(), 1);

        // One playlist by id: a local one without asking, else the service's.
        const qsizetype asked = m.api.server.requests().size();
        QCOMPARE(test::runTask(resolveMergedPlaylist(m.playlists, remote, QStringLiteral("pl2")))->name(), QStringLiteral("Night"));
        QCOMPARE(m.api.server.requests().size(), asked);
        // The id is known to the service alone, so it is found in the "listed" case. In the other
        // three the result is empty, again without an error.
        const auto serverOnly = test::runTask(resolveMergedPlaylist(m.playlists, remote, QStringLiteral("srv-3")));
        QCOMPARE(serverOnly.has_value(), merged.contains(QStringLiteral("srv-3")));
        QVERIFY(!test::runTask(resolveMergedPlaylist(m.playlists, remote, QStringLiteral("srv-404"))));
    }

    void displayItemsAndDurations()
    {
        const test::ScopedSampleCatalogue sampleMode;
        using namespace std::chrono_literals;
        MediaItemRegistry registry;
        setMediaItemRegistry(&registry);
        MediaItem seen = test::fullItem(QStringLiteral("seen-1"));
        // This item is made known through the registry, to show that playlists can also display
        // items met elsewhere in the app.
        registry.registerItem(seen);

        const Playlist local(QStringLiteral("pl1"), QStringLiteral("Road"),
                             {QStringLiteral("mv1"), QStringLiteral("gone"), QStringLiteral("seen-1")});
        const QList<MediaItem> items = playlistDisplayItems(local);
        // The playlist's order is kept. The id "gone" has no item behind it and is left out, so
        // three ids give two items.
        QCOMPARE(items, (QList<MediaItem>{test::demoItem(QStringLiteral("mv1")), seen}));
        auto durations = playlistItemDurations(local, items);
        // A local playlist carries no figures from the service, so the length comes from the item
        // itself.
        QCOMPARE(durations.value(QStringLiteral("seen-1")), 5min + 12s);

        // The item ids name sg1 alone while the metadata describes sg1 and mv9. Both are shown
        // below, so the metadata decides what a server playlist displays.
        const Playlist server(QStringLiteral("srv-1"), QStringLiteral("Gym"), {QStringLiteral("sg1")},
                              {{QStringLiteral("sg1"), MediaKind::song, QStringLiteral("Tide"), QStringLiteral("Sara"),
                                QStringLiteral("https://img.example/t.jpg"), 0},
                               {QStringLiteral("mv9"), MediaKind::movie, QStringLiteral("Neon"), QString(), std::nullopt, 90000}});
        const QList<MediaItem> shown = playlistDisplayItems(server);
        QCOMPARE(shown.size(), 2);
        // An item built from metadata takes its art seed from a hash of its id, so the same id
        // gives the same seed wherever it is built.
        QCOMPARE(shown.first(), MediaItem(MediaItem::Fields{.id = QStringLiteral("sg1"), .title = QStringLiteral("Tide"),
                                                            .subtitle = QStringLiteral("Sara"), .kind = MediaKind::song,
                                                            .artSeed = stableStringHash(QStringLiteral("sg1")),
                                                            .artworkUrl = QStringLiteral("https://img.example/t.jpg")}));
        // The service's figure first; a zero figure falls back to the item's own source.
        durations = playlistItemDurations(server, {shown.at(1), seen.copyWith({}), test::demoItem(QStringLiteral("sg1"))});
        // The service's figure is in milliseconds: 90000 becomes 90 seconds.
        QCOMPARE(durations.value(QStringLiteral("mv9")), 90s);
        // The zero sent for sg1 counts as unknown, so an entry exists exactly when the demo item
        // has a source to take the length from.
        QCOMPARE(durations.contains(QStringLiteral("sg1")), test::demoItem(QStringLiteral("sg1")).source().has_value());
        setMediaItemRegistry(nullptr);
    }

    // Last: the installed service lives for the rest of the process.
    void theRepositoryIsInstalledOnceOverTheProcessClient()
    {
        // Static because the service installed below keeps using this client after the function
        // has returned.
        static test::LoopbackApi api;
        api.server.setDefault(test::ScriptedResponse::json("{\"id\":\"s1\"}"));
        // Installation does nothing when the slot is already filled, so the test has to begin with
        // it empty.
        QCOMPARE(appPlaylistRepository(), nullptr);
        setAppApiClient(&api.client);
        test::runTask(initAppPlaylistRepository());
        // The client slot is needed during installation alone. The service holds on to its client,
        // as the addition further down shows.
        setAppApiClient(nullptr);
        RemotePlaylistService *installed = appPlaylistRepository();
        QVERIFY(installed);
        // A repeated start-up step keeps the installed service, even though the client slot is
        // empty by now.
        test::runTask(initAppPlaylistRepository());
        QCOMPARE(appPlaylistRepository(), installed);

        test::runTask(installed->addItem(QStringLiteral("s1"), QStringLiteral("mv1")));
        QCOMPARE(api.server.count("/playlists/s1/items"), 1);

        RemotePlaylistService own(api.client);
        // Puts another service in the slot directly, which replaces the installed one without
        // going through the start-up step.
        setAppPlaylistRepository(&own);
        QCOMPARE(appPlaylistRepository(), &own);
        // Emptied, the slot is filled again by the next start-up step.
        setAppPlaylistRepository(nullptr);
        QCOMPARE(appPlaylistRepository(), nullptr);
    }
};

QTEST_GUILESS_MAIN(RemotePlaylistsTest)
#include "tst_remote_playlists.moc"

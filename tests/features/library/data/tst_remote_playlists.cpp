#include "LoopbackApi.h"
#include "RunTask.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/storage/KeyValueStore.h"
#include "features/library/data/PlaylistMirror.h"
#include "features/library/data/RemotePlaylistIdMap.h"
#include "features/library/data/RemotePlaylistService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;

namespace {

QJsonObject bodyOf(const test::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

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
    RemotePlaylistService remote{api.client};
    MemoryKeyValueStore preferences;
    RemotePlaylistIdMap ids{preferences};
    ValueNotifier<QString> activeProfile{QStringLiteral("p1")};
    Playlist road{QStringLiteral("pl1"), QStringLiteral("Road")};

    Mirror()
    {
        setRemotePlaylistIdMap(&ids);
        setActiveProfileIdNotifier(&activeProfile);
    }
    ~Mirror()
    {
        setRemotePlaylistIdMap(nullptr);
        setActiveProfileIdNotifier(nullptr);
    }

    // POST "/playlists" answers with a playlist of this id, after a pause long enough
    // for a second caller to arrive while the first waits.
    void createsAs(const QByteArray &serverId)
    {
        api.server.route("/playlists", [serverId](const test::RecordedRequest &request) {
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
        QCOMPARE(request.target, QByteArray("/playlists/s%2F1%20%3F/items"));
        QCOMPARE(bodyOf(request), (QJsonObject{{QStringLiteral("ref_id"), QStringLiteral("mv1")}}));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(request.header("X-Viewing-Profile-Id"), QByteArray("p1"));

        QCOMPARE(updated.id(), QStringLiteral("s/1"));
        QCOMPARE(updated.itemIds(), (QStringList{QStringLiteral("mv1"), QStringLiteral("sg2")}));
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

        auto first = mirrorAddedItem(m.remote, m.road, QStringLiteral("mv1"));
        auto second = mirrorAddedItem(m.remote, m.road, QStringLiteral("sg2"));
        test::runTask(std::move(first));
        test::runTask(std::move(second));

        QCOMPARE(pathsOf(m.api.server.requests()),
                 (QByteArrayList{"POST /playlists", "POST /playlists/srv-9/items", "POST /playlists/srv-9/items"}));
        QCOMPARE(bodyOf(m.api.server.requests().first()), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Road")}}));
        QCOMPARE(bodyOf(m.api.server.requests().at(2)).value(QStringLiteral("ref_id")).toString(), QStringLiteral("sg2"));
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
        m.api.server.enqueue("/playlists", refused);

        auto first = ensureRemotePlaylistId(m.remote, m.road);
        auto second = ensureRemotePlaylistId(m.remote, m.road);
        QVERIFY(test::failureOf<ApiException>(std::move(first)));
        QVERIFY(test::failureOf<ApiException>(std::move(second)));
        QCOMPARE(m.api.server.count("/playlists"), 1);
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
        m.activeProfile.setValue(QStringLiteral("p2"));
        auto forSecond = ensureRemotePlaylistId(m.remote, m.road);
        QCOMPARE(test::runTask(std::move(forFirst)), QStringLiteral("srv-p1"));
        test::runTask(std::move(forSecond));
        QCOMPARE(m.api.server.count("/playlists"), 2);
        QVERIFY(m.ids.get(QStringLiteral("p1"), QStringLiteral("pl1")));
        QVERIFY(m.ids.get(QStringLiteral("p2"), QStringLiteral("pl1")));
    }

    void aCreatedPlaylistWithoutAnIdIsNotRecorded()
    {
        Mirror m;
        m.api.server.setDefault(test::ScriptedResponse::json("{\"name\":\"Road\"}"));
        QVERIFY(test::failureOf<FormatException>(ensureRemotePlaylistId(m.remote, m.road)));
        QVERIFY(!m.ids.get(QStringLiteral("p1"), QStringLiteral("pl1")));
        QVERIFY(!m.preferences.contains(RemotePlaylistIdMap::keyFor(QStringLiteral("p1"))));
    }

    void theIdMapKeepsTextEntriesAndIsReadOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mapped");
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
        QCOMPARE(ids.get(QStringLiteral("p1"), QStringLiteral("pl1")).value_or(QString()), mapped);
        QVERIFY(!ids.get(QStringLiteral("p1"), QStringLiteral("pl2")));

        preferences.setString(key, QStringLiteral("{\"pl2\":\"late\"}"));
        QVERIFY(!ids.get(QStringLiteral("p1"), QStringLiteral("pl2")));
        ids.set(QStringLiteral("p1"), QStringLiteral("pl3"), QStringLiteral("s3"));
        QJsonObject expected{{QStringLiteral("pl3"), QStringLiteral("s3")}};
        if (!mapped.isEmpty())
            expected.insert(QStringLiteral("pl1"), mapped);
        QCOMPARE(QJsonDocument::fromJson(preferences.getString(key)->toUtf8()).object(), expected);
    }

    // Last: the installed service lives for the rest of the process.
    void theRepositoryIsInstalledOnceOverTheProcessClient()
    {
        static test::LoopbackApi api;
        api.server.setDefault(test::ScriptedResponse::json("{\"id\":\"s1\"}"));
        QCOMPARE(appPlaylistRepository(), nullptr);
        setAppApiClient(&api.client);
        test::runTask(initAppPlaylistRepository());
        setAppApiClient(nullptr);
        RemotePlaylistService *installed = appPlaylistRepository();
        QVERIFY(installed);
        test::runTask(initAppPlaylistRepository());
        QCOMPARE(appPlaylistRepository(), installed);

        test::runTask(installed->addItem(QStringLiteral("s1"), QStringLiteral("mv1")));
        QCOMPARE(api.server.count("/playlists/s1/items"), 1);

        RemotePlaylistService own(api.client);
        setAppPlaylistRepository(&own);
        QCOMPARE(appPlaylistRepository(), &own);
        setAppPlaylistRepository(nullptr);
        QCOMPARE(appPlaylistRepository(), installed);
    }
};

QTEST_GUILESS_MAIN(RemotePlaylistsTest)
#include "tst_remote_playlists.moc"

/*
 * Drives a LibraryController over a loopback service and checks the rows it ends with, its error
 * and how often it announces a change. Section puts the services, playlists, registry and active
 * profile into their app-wide slots, builds the controller on top and takes everything out again.
 * A test scripts the server, calls applyCriteria() or refresh(), runs the returned task to its end
 * and reads entries(). Some tests hold a task back on purpose, to see what a late answer does
 * after a newer load or after dispose().
 */
#include "CatalogueFixtures.h"
#include "LoopbackApi.h"
#include "RunTask.h"
#include "ScopedCatalogueMode.h"
#include "ScopedPreferences.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/ActiveProfile.h"
#include "core/history/WatchHistoryStore.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/library/RemoteWatchlistService.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/utils/StableHash.h"
#include "features/library/controllers/LibraryController.h"
#include "features/library/data/PlaylistService.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using test::RecordedRequest;
using test::ScriptedResponse;

namespace {

// Keeps the order of the rows, so comparing the result also checks how they are sorted.
QStringList idsOf(const QList<LibraryEntry> &entries)
{
    QStringList ids;
    for (const LibraryEntry &entry : entries)
        ids << entry.id;
    return ids;
}

// The id is p1 whatever the level. The kids flag follows from the level, so the two cannot
// disagree.
Profile profileOf(const QString &level)
{
    return Profile{.id = QStringLiteral("p1"), .name = QStringLiteral("Sara"), .maturityLevel = level,
                   .isKids = level == QLatin1String("kids")};
}

// A controller over the service's likes and watch list on loopback, fresh preferences,
// its own playlists and the active profile p1, seen as the given profile.
struct Section {
    // Order matters in these members: the two services take the client of api, so api stands above
    // them, and the controller stands last so that it is destroyed first.
    test::ScopedStores stores;
    test::LoopbackApi api;
    RemoteFavoritesService likes{api.client};
    RemoteWatchlistService watchlist{api.client};
    // Setting a new value makes the controller load its section again without being asked.
    ValueNotifier<QString> activeProfile{QStringLiteral("p1")};
    PlaylistService playlists;
    MediaItemRegistry registry;
    // Read afresh whenever the controller asks for the viewer, so a test may change it after
    // construction as long as it does so before the load. It is separate from activeProfile:
    // switching that leaves the viewer's maturity level as it is.
    std::optional<Profile> profile = profileOf(QStringLiteral("adult"));
    std::unique_ptr<LibraryController> controller;

    // The slots are filled and the playlists read for p1 before the controller is made, so that it
    // starts with everything in place.
    Section()
    {
        setActiveProfileIdNotifier(&activeProfile);
        setAppFavoritesRepository(&likes);
        setAppWatchlistRepository(&watchlist);
        setDemoPlaylistService(&playlists);
        setMediaItemRegistry(&registry);
        playlists.hydrate(stores.preferences, QStringLiteral("p1"));
        controller = std::make_unique<LibraryController>([this]() -> QCoro::Task<std::optional<Profile>> { co_return profile; });
    }
    ~Section()
    {
        // Comes before the slots are cleared and the members go, so the controller has let go of
        // them by then. It runs even when a test has already disposed of the controller, so
        // dispose() has to bear a second call.
        controller->dispose();
        setActiveProfileIdNotifier(nullptr);
        setAppFavoritesRepository(nullptr);
        setAppWatchlistRepository(nullptr);
        setDemoPlaylistService(nullptr);
        setMediaItemRegistry(nullptr);
    }

    // Liked songs per viewing profile (albums: none); p1's answer comes late.
    void likedSongsPerProfile()
    {
        api.server.route("/library", [](const RecordedRequest &request) {
            const QByteArray profile = request.header("X-Viewing-Profile-Id");
            // A load of the likes asks for songs and for albums. Answering just the songs leaves
            // one row for each profile.
            if (!request.target.contains("type=song"))
                return ScriptedResponse::json("{\"items\":[]}");
            // The row carries the profile named in the request header, for example liked-p2, so a
            // test can tell whose answer is on show.
            auto response = ScriptedResponse::json("{\"items\":[{\"ref_id\":\"liked-" + profile + "\"}]}");
            // p1 waits 300 ms and the others do not, so p1's answer arrives after that of a load
            // started later.
            response.delayMs = profile == "p1" ? 300 : 0;
            return response;
        });
    }
};

}

class LibraryControllerTest : public QObject {
    Q_OBJECT
private slots:
    void aSlowLoadNeverOverwritesANewerOne_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("profile switch") << "switch" << QStringList{"liked-p2"};
        QTest::newRow("other section") << "section" << QStringList{"mv7"};
    }
    // Starts a slow load, lets a newer one overtake it and then runs the slow one to its end. The
    // rows, the loading flag and the number of announcements must all stay as the newer load left
    // them.
    void aSlowLoadNeverOverwritesANewerOne()
    {
        QFETCH(QString, during);
        QFETCH(QStringList, shown);
        Section s;
        s.likedSongsPerProfile();
        s.api.server.route("/watchlist", [](const RecordedRequest &) {
            return ScriptedResponse::json("{\"items\":[{\"id\":\"mv7\"}]}");
        });
        QSignalSpy changes(s.controller.get(), &ChangeNotifier::changed);

        auto slow = s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("likes")));
        // Already true without waiting, because the task runs up to its first wait before
        // applyCriteria() returns.
        QVERIFY(s.controller->loading());
        if (during == QLatin1String("switch")) {
            s.activeProfile.setValue(QStringLiteral("p2")); // the section loads again by itself
            QTRY_VERIFY(!s.controller->loading());
        } else {
            test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("watch-later"))));
        }
        QCOMPARE(idsOf(s.controller->entries()), shown);
        // Counted after the newer load has ended, so any later announcement could come only from
        // the slow one.
        const int changesBefore = changes.count();

        // The late answer has to be waited for; otherwise the checks below would run before it
        // could do any harm.
        test::runTask(std::move(slow));
        QCOMPARE(idsOf(s.controller->entries()), shown);
        QVERIFY(!s.controller->loading());
        QCOMPARE(changes.count(), changesBefore);
    }

    // A load announces itself twice, so the running count shows which calls loaded: 0 after
    // criteria equal to the initial ones, 2 after a forced refresh, 4 after switching to the
    // likes, and still 4 when the same likes are applied again.
    void equalCriteriaLoadNothingAndDefaultCriteriaLoadAnEmptyList()
    {
        Section s;
        QSignalSpy changes(s.controller.get(), &ChangeNotifier::changed);
        test::runTask(s.controller->applyCriteria(LibraryCriteria()));
        QCOMPARE(changes.count(), 0);
        test::runTask(s.controller->refresh());
        QCOMPARE(changes.count(), 2); // loading, then loaded
        QVERIFY(s.controller->entries().isEmpty());
        QVERIFY(!s.controller->errorKey());

        s.api.server.setDefault(ScriptedResponse::json("{\"items\":[]}"));
        const LibraryCriteria likes = LibraryCriteria::forSection(QStringLiteral("likes"));
        test::runTask(s.controller->applyCriteria(likes));
        QCOMPARE(changes.count(), 4);
        test::runTask(s.controller->applyCriteria(likes));
        QCOMPARE(changes.count(), 4);
        // One request for songs and one for albums, both from the single load of the likes.
        QCOMPARE(s.api.server.count("/library"), 2);
    }

    // Only the adult sees mature-1. The id "unknown" is shown to everyone, because nothing
    // registered says how it is rated.
    void likesHideMatureTitlesFromRestrictedProfiles_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("adult") << "adult" << QStringList{"mature-1", "plain-1", "unknown"};
        QTest::newRow("teen") << "teen" << QStringList{"plain-1", "unknown"};
        QTest::newRow("kids") << "kids" << QStringList{"plain-1", "unknown"};
        QTest::newRow("guest") << "" << QStringList{"plain-1", "unknown"};
    }
    void likesHideMatureTitlesFromRestrictedProfiles()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, shown);
        Section s;
        // An empty level stands for a guest, who has no profile at all and is held to the same
        // limits as a restricted one.
        s.profile = level.isEmpty() ? std::nullopt : std::optional(profileOf(level));
        s.registry.registerItem(test::fullItem(QStringLiteral("mature-1"), MediaKind::movie)); // rated 18
        s.registry.registerItem(test::minimalItem(QStringLiteral("plain-1"), MediaKind::movie));
        // The service sends bare ids, so the rating that hides a title can come only from the
        // registry filled above.
        s.api.server.route("/library", [](const RecordedRequest &request) {
            if (request.target.contains("type=song"))
                return ScriptedResponse::json("{\"items\":[{\"ref_id\":\"mature-1\"},{\"ref_id\":\"plain-1\"},{\"ref_id\":\"unknown\"}]}");
            return ScriptedResponse::json("{\"items\":[]}");
        });
        test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("likes"))));
        // Once this holds, positions in shown are also row positions: plain-1 is row 1 for the
        // adult and row 0 for the others, where mature-1 has dropped out.
        QCOMPARE(idsOf(s.controller->entries()), shown);
        // The premium mark is the item's: a movie without the service's flag is premium.
        QVERIFY(s.controller->entries().at(shown.indexOf(QStringLiteral("plain-1"))).isPremium);
        // The last row is "unknown", which has no registered item and therefore no premium mark.
        QVERIFY(!s.controller->entries().last().isPremium);
    }

    void myListAndPlaylistsBecomeRows()
    {
        Section s;
        s.profile = profileOf(QStringLiteral("kids"));
        s.api.server.route("/watchlist", [](const RecordedRequest &) {
            return ScriptedResponse::json("{\"items\":[{\"id\":\"sr9\",\"type\":\"series\",\"title\":\"Bazaar\","
                                          "\"artwork_url\":\"https://img.example/b.jpg\"}]}");
        });
        test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("watch-later"))));
        // The art seed is the hash of the id, and the route is the id itself. The row is premium
        // although the service's record says nothing about it.
        QCOMPARE(s.controller->entries(),
                 (QList<LibraryEntry>{{.id = "sr9", .title = "Bazaar", .artSeed = stableStringHash(QStringLiteral("sr9")),
                                       .kind = MediaKind::series, .routeId = "sr9", .isPremium = true,
                                       .artworkUrl = QStringLiteral("https://img.example/b.jpg")}}));

        // The playlists start out empty, so the first one created is expected to have the id pl1.
        // Its one added item gives the itemCount of 1, and its row has the kind song.
        const Playlist road = s.playlists.create(QStringLiteral("Road"));
        s.playlists.addItem(road.id(), QStringLiteral("mv1"));
        test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("playlists"))));
        QCOMPARE(s.controller->entries(),
                 (QList<LibraryEntry>{{.id = "pl1", .title = "Road", .artSeed = stableStringHash(QStringLiteral("pl1")),
                                       .kind = MediaKind::song, .routeId = "pl1", .itemCount = 1}}));
    }

    // The row keeps the id of the episode, sr1-s1e2, but its route leads to the series, sr1.
    void aContinueWatchingEpisodeOpensItsSeries()
    {
        const test::ScopedSampleCatalogue sampleMode;
        using namespace std::chrono_literals;
        Section s;
        // Lets an episode id be traced to its series. Without it, nothing would tie sr1-s1e2 to
        // sr1.
        setEpisodeLookup(&seriesEpisodeLookup());
        WatchHistoryStore history(s.stores.preferences);
        // Ten minutes out of forty give the progress of 0.25 expected below.
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("sr1-s1e2"), MediaKind::series, 10min, 40min);
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("zz9"), MediaKind::movie, 30min, 120min);
        test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("continue-watching"))));
        // The same history read through the hub's own loader, to show that both leave out the same
        // ids.
        QStringList hubRows;
        for (const HistoryEntry &row : loadContinueWatching(QStringLiteral("p1")))
            hubRows << row.item().id();
        // Cleared before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the lookup set for later tests.
        setEpisodeLookup(nullptr);

        // An id nothing knows is left out, as the library's hub leaves it out: no row
        // shows a bare id.
        const QList<LibraryEntry> entries = s.controller->entries();
        QCOMPARE(idsOf(entries), QStringList{"sr1-s1e2"});
        QCOMPARE(entries.at(0).routeId, QStringLiteral("sr1"));
        QCOMPARE(entries.at(0).kind, MediaKind::series);
        QCOMPARE(entries.at(0).progress, std::optional(0.25));
        QCOMPARE(hubRows, QStringList{"sr1-s1e2"});
    }

    void aFailedLoadShowsTheGenericErrorAndNothingIsAnnouncedAfterDispose()
    {
        Section s;
        // The value under items is text where a list belongs, so the load fails although the
        // server did answer.
        s.api.server.setDefault(ScriptedResponse::json("{\"items\":\"broken\"}"));
        test::runTask(s.controller->applyCriteria(LibraryCriteria::forSection(QStringLiteral("likes"))));
        QCOMPARE(s.controller->errorKey(), std::optional(QStringLiteral("library.error.generic")));
        QVERIFY(s.controller->entries().isEmpty());
        QVERIFY(!s.controller->loading());

        auto response = ScriptedResponse::json("{\"items\":[]}");
        response.delayMs = 100;
        s.api.server.setDefault(response);
        // Created after the failed load, so its count starts from zero.
        QSignalSpy changes(s.controller.get(), &ChangeNotifier::changed);
        // The start of the load is announced inside this call. The answer is 100 ms away, so
        // dispose() comes in between.
        auto late = s.controller->refresh();
        s.controller->dispose();
        test::runTask(std::move(late));
        // A disposed controller must no longer listen to the active profile; a load started here
        // would raise the count.
        s.activeProfile.setValue(QStringLiteral("p2"));
        QCOMPARE(changes.count(), 1); // only the start of the load
    }
};

// No widgets are involved, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(LibraryControllerTest)
#include "tst_library_controller.moc"

/*
 * Drives the controllers behind the album, artist, series and catalogue pages, and the helpers
 * that turn a tapped item into a play queue. Most tests set up a fixture with a loopback server,
 * script its replies, run a controller's task to its end and then check state, requests and
 * reported views. The fixture also installs the cache, profile and analytics that the code under
 * test reaches through globals, so it must exist before a controller loads. Some tests start a
 * task and hold it, so that a disposal or a newer request can come in between.
 */
#include "core/analytics/AnalyticsService.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/series/SeriesNavigation.h"
#include "FakeClock.h"
#include "features/auth/data/Profile.h"
#include "features/details/controllers/AlbumDetailController.h"
#include "features/details/controllers/ArtistCatalogController.h"
#include "features/details/controllers/ArtistDetailController.h"
#include "features/details/controllers/ArtistPlayAll.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "features/details/controllers/MediaPlayLists.h"
#include "features/details/controllers/SeriesDetailController.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "LoopbackApi.h"
#include "PlaybackEnvironment.h"
#include "RecordingAnalytics.h"
#include "RunTask.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace zel;
using namespace zel::test;

namespace {

const QByteArray kAlbum = R"({"id":"a1","title":"Album","songs":[{"id":"s1"}]})";
// Three seasons of three, two and one episodes, numbered e1 to e6 straight through. The episodes
// carry no artwork or premium mark of their own, so what a queue shows of these must come from the
// series. The escaped slashes in the artwork address are plain slashes once parsed.
const QByteArray kSeries =
    R"({"id":"sr1","title":"Show","artwork_url":"https:\/\/img.example/sr1.jpg","is_premium":false,"seasons":[)"
    R"({"number":1,"episodes":[{"id":"e1"},{"id":"e2"},{"id":"e3"}]},)"
    R"({"number":2,"episodes":[{"id":"e4"},{"id":"e5"}]},)"
    R"({"number":3,"episodes":[{"id":"e6"}]}]})";

// Sets both the kids flag and the maturity level, the profile under which explicit items are
// expected to vanish.
Profile kidsProfile()
{
    Profile profile;
    profile.id = QStringLiteral("k1");
    profile.isKids = true;
    profile.maturityLevel = QStringLiteral("kids");
    return profile;
}

QCoro::Task<std::optional<Profile>> noProfile() { co_return std::optional<Profile>(); }
QCoro::Task<std::optional<Profile>> kidsOnly() { co_return std::optional<Profile>(kidsProfile()); }

// A catalogue page of tracks "<prefix>1".."<prefix>n"; every third one is explicit.
QByteArray tracksPage(const QString &prefix, int count, int total)
{
    // The total is passed separately from the number of items, so a short page can claim a longer
    // catalogue, such as 3 items out of 49.
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{{QStringLiteral("id"), prefix + QString::number(i)},
                                 {QStringLiteral("content_type"), QStringLiteral("song")},
                                 {QStringLiteral("explicit"), i % 3 == 0}});
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("total"), total}}).toJson();
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

// Reads the page number from the query of the recorded request; a request without one gives 0.
int pageOf(const RecordedRequest &request)
{
    return QUrlQuery(QUrl(QString::fromLatin1(request.target)).query()).queryItemValue(QStringLiteral("page")).toInt();
}

// An artist catalogue of 6 pages of 24 tracks ("p<page>-<n>"), every third one explicit.
// The service's catalogue entries carry no maturity marks, so the pages are built here.
class ExplicitTracksRepository final : public DetailRepository {
public:
    // Called with the page number before that page is built, which lets a test act in the middle
    // of a run of fetches.
    std::function<void(int page)> onFetch;

    QCoro::Task<ArtistCatalogPage> fetchArtistCatalog(QString, int page, int pageSize, ArtistCatalogSort,
                                                      ArtistCatalogType) const override
    {
        if (onFetch)
            onFetch(page);
        ArtistCatalogPage result;
        result.page = page;
        // The caller's page size is echoed back, but each page holds 24 items whatever was asked
        // for.
        result.pageSize = pageSize;
        result.total = 24 * 6;
        // Numbers 3, 6, 9 and so on up to 24 are explicit, so 8 of each page are filtered for a
        // kids profile and 16 remain.
        for (int i = 1; i <= 24; ++i)
            result.items << MediaItem(MediaItem::Fields{.id = QStringLiteral("p%1-%2").arg(page).arg(i), .isExplicit = i % 3 == 0});
        co_return result;
    }
};

// Member order matters: the repository uses the client of the API object and the analytics service
// uses the gateway, so the objects they rely on come first and are destroyed last.
struct ControllerFixture {
    FakeClock clock;
    LoopbackApi api;
    AppCache cache;
    ValueNotifier<QString> profile{QStringLiteral("p1")};
    RemoteDetailRepository repository{api.client};
    RecordingAnalyticsGateway gateway;
    std::unique_ptr<AnalyticsService> analytics = AnalyticsService::init(true, gateway);

    ControllerFixture()
    {
        setAppCache(&cache);
        setActiveProfileIdNotifier(&profile);
        setAppAnalytics(analytics.get());
        // The register of live series is shared by the whole process. Emptying it at both ends
        // keeps an episode loaded by one test from being found in another.
        clearLiveSeries();
    }
    // The globals are cleared in the destructor body, which runs before the members they point to
    // are destroyed.
    ~ControllerFixture()
    {
        clearLiveSeries();
        setAppAnalytics(nullptr);
        setActiveProfileIdNotifier(nullptr);
        setAppCache(nullptr);
    }
    // Counts the recorded events whose summary mentions view_item, that is, the page views
    // reported so far.
    int views() const { return int(gateway.sink->summary().filter(QStringLiteral("view_item")).size()); }
};

}

class DetailControllersTest : public QObject {
    Q_OBJECT
private slots:
    void aFullyCachedPageOpensWithoutARequestAndReportsOnce()
    {
        ControllerFixture f;
        // A route answers each matching request, while an enqueued reply is used up by one; the
        // tests use the latter for failures that happen once.
        f.api.server.route("/media/a1", [](const RecordedRequest &) { return ScriptedResponse::json(kAlbum); });
        f.api.server.route("/media/a1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        AlbumDetailController first(QStringLiteral("a1"), f.repository);
        runTask(first.load());
        QVERIFY(!first.isLoading() && !first.error());
        const qsizetype requests = f.api.server.requests().size();
        QCOMPARE(requests, 3); // the album, then both rails

        // A second controller for the same album shares nothing with the first but the cache, so
        // an unchanged request count shows that the whole page came from there.
        AlbumDetailController cached(QStringLiteral("a1"), f.repository);
        QSignalSpy changes(&cached, &ChangeNotifier::changed);
        runTask(cached.load());
        QCOMPARE(f.api.server.requests().size(), requests);
        // A page held completely in the cache is announced in one step, without a loading state in
        // between.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(idsOf(cached.tracklist()), QStringList{QStringLiteral("s1")});
        // One view for each of the two opened pages; the cached one counts as well. The events may
        // arrive after the load has finished, hence the polling.
        QTRY_COMPARE(f.views(), 2);
    }

    void aFailedLoadIsKeptAndARetryGoesToTheNetwork()
    {
        ControllerFixture f;
        // Only the first request fails; the reply for the retry is queued further down, after the
        // error has been checked.
        f.api.server.enqueue("/media/a1", ScriptedResponse::withStatus(500, R"({"error":"down"})"));
        f.api.server.route("/media/a1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        AlbumDetailController controller(QStringLiteral("a1"), f.repository);
        runTask(controller.load());
        QVERIFY(controller.error());
        QVERIFY(!controller.album());

        f.api.server.enqueue("/media/a1", ScriptedResponse::json(kAlbum));
        runTask(controller.retry());
        QVERIFY(!controller.error());
        QCOMPARE(controller.album()->id(), QStringLiteral("a1"));
        // Two requests for the album show that the failure was not cached and that the retry
        // really asked again.
        QCOMPARE(f.api.server.count("/media/a1"), 2);
        // The failed attempt reports no view, so the two attempts together give one.
        QTRY_COMPARE(f.views(), 1);
    }

    void aDisposedPageHearsNothing()
    {
        ControllerFixture f;
        f.api.server.route("/media/a1", [](const RecordedRequest &) { return ScriptedResponse::json(kAlbum); });
        AlbumDetailController controller(QStringLiteral("a1"), f.repository);
        // A QCoro task starts running as soon as it is called, so the load is already under way
        // here and waits for the server. The spy is attached afterwards and does not count what
        // the start announced.
        QCoro::Task<void> loading = controller.load();
        QSignalSpy changes(&controller, &ChangeNotifier::changed);
        controller.dispose();
        // The task is still run to its end after the disposal, because the late reply is what must
        // neither notify nor report a view.
        runTask(std::move(loading));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(f.views(), 0);
    }

    void anArtistRouteMustBeASlug()
    {
        ControllerFixture f;
        // A route of the wrong form is turned down before the network is used, so the error names
        // the route and the request count stays at zero.
        ArtistDetailController controller(QStringLiteral("Some-Artist"), f.repository);
        runTask(controller.load());
        QCOMPARE(controller.errorText(), QStringLiteral("No artist matches \"Some-Artist\""));
        QCOMPARE(f.api.server.requests().size(), 0);
    }

    void seriesSeasonsAndPlayRequests()
    {
        ControllerFixture f;
        f.api.server.route("/media/sr1", [](const RecordedRequest &) { return ScriptedResponse::json(kSeries); });
        // Answers the requests without a route of their own with an empty list, so they cannot
        // fail the load.
        f.api.server.setDefault(ScriptedResponse::json(R"({"items":[]})"));
        SeriesDetailController controller(QStringLiteral("sr1"), f.repository);
        runTask(controller.load());
        // Loading a series registers its episodes, after which a bare episode id is enough to find
        // them.
        QVERIFY(locateEpisode(QStringLiteral("e5")));

        // An index past the end is clamped: with three seasons, 7 becomes 2, whose only episode is
        // e6.
        controller.selectSeason(7);
        QCOMPARE(controller.selectedSeasonIndex(), 2);
        QCOMPARE(controller.visibleEpisodes().first().id(), QStringLiteral("e6"));

        const QSet<QString> completed{QStringLiteral("e1"), QStringLiteral("e2")};
        // With e1 and e2 completed, playing starts at e3, index 2. The queue still begins with the
        // first episode, and the selection moves from the third season back to the first.
        const auto fromStart = controller.playFromStartRequest([&](const QString &id) { return completed.contains(id); });
        QVERIFY(fromStart);
        QCOMPARE(fromStart->startIndex, 2);
        QCOMPARE(controller.selectedSeasonIndex(), 0);
        // Episodes without artwork or a premium mark take both from the series, so the player can
        // show and gate them on their own.
        QCOMPARE(fromStart->queue.first().artworkUrl(), QStringLiteral("https://img.example/sr1.jpg"));
        QCOMPARE(fromStart->queue.first().premiumFlag(), false);
        // When nothing is left unwatched, playing starts over at index 0.
        const auto allDone = controller.playFromStartRequest([](const QString &) { return true; });
        QCOMPARE(allDone->startIndex, 0);

        // The second episode of the second season, e5. The queue holds that season alone, so the
        // index counts within it: 1, not 4.
        const auto episode = controller.playRequestForEpisode(controller.seasons().at(1).episodes().at(1));
        QVERIFY(episode);
        QCOMPARE(episode->startIndex, 1);
        QCOMPARE(controller.selectedSeasonIndex(), 1);
        QCOMPARE(idsOf(episode->queue), (QStringList{QStringLiteral("e4"), QStringLiteral("e5")}));

        const auto resumable = controller.firstResumable([](const QString &id) { return id == u"e4"; });
        // The season number comes from the data and starts at 1, so e4 is in season 2 although
        // that season's index is 1.
        QVERIFY(resumable && resumable->seasonNumber == 2);
    }

    void catalogPagesClampAndTheNewestTypeWins()
    {
        ControllerFixture f;
        QList<int> pages;
        f.api.server.route("/artists/ar1/media", [&pages](const RecordedRequest &request) {
            pages << pageOf(request);
            // With pages of 24 items, a total of 49 makes two full pages and a third with a single
            // item, hence the page count of 3.
            return ScriptedResponse::json(tracksPage(QStringLiteral("t"), 3, 49));
        });
        ArtistCatalogController controller(QStringLiteral("ar1"), f.repository, noProfile);
        runTask(controller.load());
        QCOMPARE(controller.result().pageCount(), 3);
        // Page 5 is clamped to page 3 and fetched. Asking for page 3 again changes nothing and
        // sends no request, so the server has seen just pages 1 and 3.
        runTask(controller.goToPage(5));
        QCOMPARE(controller.page(), 3);
        runTask(controller.goToPage(3));
        QCOMPARE(pages, (QList<int>{1, 3}));

        // Both selections are started before either is waited for, so the album reply may arrive
        // when movies are already chosen. It must not replace the newer choice or leave the
        // loading state on.
        QCoro::Task<void> first = controller.selectType(ArtistCatalogType::album);
        QCoro::Task<void> second = controller.selectType(ArtistCatalogType::movie);
        runTask(std::move(first));
        runTask(std::move(second));
        QCOMPARE(controller.type(), ArtistCatalogType::movie);
        QVERIFY(f.api.server.requests().last().target.contains("type=movie"));
        QVERIFY(!controller.isLoading());
    }

    void aKidsProfileSeesNoMatureCatalogItems()
    {
        ExplicitTracksRepository repository;
        ArtistCatalogController controller(QStringLiteral("ar1"), repository, kidsOnly);
        runTask(controller.load());
        // 24 items less the 8 explicit ones. The total below stays at 144, because the filter
        // works on the page and the page count still has to follow the service.
        QCOMPARE(controller.result().items.size(), 16);
        QVERIFY(!idsOf(controller.result().items).contains(QStringLiteral("p1-3")));
        QCOMPARE(controller.result().total, 24 * 6);
    }

    void playAllAppendsCleanPagesUntilTheUserMovesOn()
    {
        PlaybackEnvironment environment;
        PlaybackController playback(PlaybackController::Setup{
            .engine = std::make_unique<SimulatedEngine>(), .initialItems = QList<MediaItem>{MediaItem(MediaItem::Fields{.id = QStringLiteral("x")})}});
        // The callbacks below cannot await, so they park the player's tasks here and the test runs
        // them to their end later.
        std::optional<QCoro::Task<void>> started;
        std::optional<QCoro::Task<void>> movedOn;
        QStringList queuedBeforeMovingOn;
        ExplicitTracksRepository repository;
        // The fetch of page 4 is the moment the user picks something else. By then pages 1 to 3
        // must already be queued, so the queue is noted just before the new play request.
        repository.onFetch = [&](int page) {
            if (page != 4)
                return;
            queuedBeforeMovingOn = idsOf(QList<MediaItem>{playback.queue().current()} + playback.queue().upcoming());
            movedOn = playback.play(MediaItem(MediaItem::Fields{.id = QStringLiteral("other")}));
        };
        ArtistPlayAll playAll(repository, playback, [&](const QList<MediaItem> &queue, bool) {
            // Stands in for the profile gate, which hands the queue to the player.
            started = playback.playAll(queue, playback.beginPlayRequest(queue.first()));
        }, kidsOnly);
        // This runs first because it triggers both callbacks; the two optionals are empty until
        // then and must not be dereferenced earlier.
        runTask(playAll.playAll(QStringLiteral("ar1"), {}));
        runTask(std::move(*started));
        runTask(std::move(*movedOn));

        // Three pages of 16 clean items, 48 in all. The current item is added since the upcoming
        // list leaves it out.
        QCOMPARE(queuedBeforeMovingOn.size(), 16 * 3);
        QVERIFY(queuedBeforeMovingOn.contains(QStringLiteral("p3-1")));
        QVERIFY(!queuedBeforeMovingOn.contains(QStringLiteral("p2-3")));
        const QStringList after = idsOf(QList<MediaItem>{playback.queue().current()} + playback.queue().upcoming());
        // The item p4-1 is not explicit, so the filter cannot be the reason it is missing: the
        // page was dropped because another item had been started.
        QVERIFY(!after.contains(QStringLiteral("p4-1")));
        QVERIFY(!playAll.isBusy());
    }

    void cardsAndMediaTapsFindWhatToPlay()
    {
        const auto item = [](const char *id, MediaKind kind) { return MediaItem(MediaItem::Fields{.id = QString::fromLatin1(id), .kind = kind}); };
        const QList<MediaItem> rail{item("s1", MediaKind::song), item("s2", MediaKind::song), item("m1", MediaKind::movie),
                                    item("s3", MediaKind::song)};
        // The movie between the songs is left out, so the song at rail index 3 becomes index 2 of
        // the queue. Passing the rail index on unchanged would point past the end.
        const auto songs = cardPlayQueue(rail, 3);
        QVERIFY(songs);
        QCOMPARE(idsOf(songs->queue), (QStringList{"s1", "s2", "s3"}));
        QCOMPARE(songs->startIndex, 2);
        // The index points at the movie, and a card for a movie yields no queue.
        QVERIFY(!cardPlayQueue(rail, 2));
        QCOMPARE(mediaPlayRoute(item("ar1", MediaKind::artist)), MediaPlayRoute::none);

        // Without the service's repository an album plays from the sample catalogue.
        AppCache sampleCache;
        setAppCache(&sampleCache);
        const DetailRepository sample;
        QVERIFY(!runTask(fetchMediaPlayList(item("al1", MediaKind::album), sample)).isEmpty());
        // The sample cache is taken out before the fixture installs its own, so sample entries
        // cannot answer for the server.
        setAppCache(nullptr);

        ControllerFixture f;
        f.api.server.route("/media/sr1", [](const RecordedRequest &) { return ScriptedResponse::json(kSeries); });
        f.api.server.enqueue("/media/a9", ScriptedResponse::withStatus(500, R"({"error":"down"})"));
        // A failed fetch ends in an empty list and not in an exception, so the caller has to treat
        // empty as nothing to play.
        QVERIFY(runTask(fetchMediaPlayList(item("a9", MediaKind::album), f.repository)).isEmpty());
        // The check before the fetch shows that the later hit comes from fetching the series and
        // not from leftovers. Only the first season is returned for playing.
        QVERIFY(!locateEpisode(QStringLiteral("e2")));
        const QList<MediaItem> firstSeason = runTask(fetchMediaPlayList(item("sr1", MediaKind::series), f.repository));
        QCOMPARE(idsOf(firstSeason), (QStringList{"e1", "e2", "e3"}));
        QVERIFY(locateEpisode(QStringLiteral("e2")));
    }

    void playActionsGoThroughTheGatedEntry()
    {
        const auto item = [](const char *id, MediaKind kind) { return MediaItem(MediaItem::Fields{.id = QString::fromLatin1(id), .kind = kind}); };
        // Keeps what reaches the gate: the ids, the start index and whether a fetch is still to be
        // done before playing.
        struct Played {
            QStringList ids;
            int startIndex;
            bool fetchesFirst;
        };
        QList<Played> played;
        // Replaces the real gate with a recorder, so nothing is played. The widget is ignored,
        // which is why the actions can be made with a null one.
        setGatedPlayEntry([&](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &options) {
            played.append({idsOf(items), options.startIndex, bool(options.fetchList)});
        });
        const QList<MediaItem> rail{item("s1", MediaKind::song),   item("s2", MediaKind::song),
                                    item("m1", MediaKind::movie),  item("s3", MediaKind::song),
                                    item("al1", MediaKind::album), item("ar1", MediaKind::artist),
                                    item("sr1", MediaKind::series), item("p1", MediaKind::podcast)};
        // Cards: songs play their rail's songs, albums fetch first, other kinds offer nothing.
        for (const qsizetype none : {2, 5, 6, 8, -1})
            QVERIFY2(!cardPlayAction(nullptr, rail, none), qPrintable(QString::number(none)));
        (*cardPlayAction(nullptr, rail, 3))();
        (*cardPlayAction(nullptr, rail, 4))();
        // Media taps: movies and podcasts alone, series fetch first, artists nothing.
        QVERIFY(!mediaPlayAction(nullptr, rail, 5));
        (*mediaPlayAction(nullptr, rail, 2))();
        (*mediaPlayAction(nullptr, rail, 6))();
        (*mediaPlayAction(nullptr, rail, 7))();
        (*mediaPlayAction(nullptr, rail, 0))();
        // The recorder refers to local variables by reference and must be removed before they go
        // out of scope.
        setGatedPlayEntry({});

        // Items that need a fetch arrive alone with their own id, because their list is not known
        // yet. The last entry is a tap on s1, which queues the songs of the rail just as a card
        // does.
        const QList<std::tuple<QStringList, int, bool>> expected{
            {{"s1", "s2", "s3"}, 2, false}, {{"al1"}, 0, true}, {{"m1"}, 0, false},
            {{"sr1"}, 0, true},             {{"p1"}, 0, false}, {{"s1", "s2", "s3"}, 0, false}};
        // Compared first, so that the loop cannot read past the end of the shorter list.
        QCOMPARE(played.size(), expected.size());
        for (qsizetype i = 0; i < played.size(); ++i) {
            QCOMPARE(played.at(i).ids, std::get<0>(expected.at(i)));
            QCOMPARE(played.at(i).startIndex, std::get<1>(expected.at(i)));
            QCOMPARE(played.at(i).fetchesFirst, std::get<2>(expected.at(i)));
        }
    }
};

// The controllers need an event loop but no widgets, so the main function without a graphical
// application is enough.
QTEST_GUILESS_MAIN(DetailControllersTest)
#include "tst_detail_controllers.moc"

/*
 * Checks how the home feed gets from JSON to the screen: parsing that tolerates bad elements, a
 * repository that keeps the last feed, and HomeLoadController, which filters the feed for the
 * active profile and reloads on a profile switch or a sync. HomeFixture supplies a scripted local
 * server, a cache and the services. The controller starts loading when it is constructed, so
 * replies, cached feeds and log capture are set up before it. runTask waits for a coroutine to
 * end, while the QTRY checks wait for work that the controller does by itself.
 */
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/MediaImpressionSampler.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "core/perf/AppReadyTracker.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/MutableRemoteCatalog.h"
#include "core/sync/SyncService.h"
#include "features/home/controllers/HomeLoadController.h"
#include "features/home/data/AppHomeRepository.h"
#include "features/home/data/RemoteHomeRepository.h"
#include "features/home/data/RemoteRecommendationsRepository.h"
#include "features/home/widgets/HomeSections.h"
#include "HomeFixture.h"
#include "l10n/AppLocalizations.h"
#include "LogCapture.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "RecordingAnalytics.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Each flaw tests one rule. A wrong type inside an item (t2) loses only that item; a title that is
// not text loses its whole section; an entry that is no object is skipped; a section left without
// readable items disappears. A missing section id is allowed and reads as empty, so the result is
// "latest_tracks:t1,t3" and ":n1".
const QByteArray kFeed = R"({)"
  R"("featured": {"id":"f1","title":"Featured"},)"
  R"("sliders": [{"id":"s1","title":"Slide","subtitle":"Sub","content_type":"movie"}],)"
  R"("sections": [)"
    R"({"id":"latest_tracks","title":"Latest","items":[{"id":"t1"},{"id":"t2","views":"many"},{"id":"t3"}]},)"
    R"({"id":"broken","title":7,"items":[{"id":"b1"}]},)"
    R"("not a section",)"
    R"({"id":"empty","title":"Nothing readable","items":[{"id":1},null]},)"
    R"({"title":"No id","items":[{"id":"n1","content_type":"album"}]})"
  R"(]})";

// One string per section, as "id:item,item", so a single comparison covers which sections and
// items survived and in what order.
QStringList sectionSummary(const HomeFeed &feed)
{
    QStringList out;
    for (const MediaSection &section : feed.sections()) {
        QStringList ids;
        for (const MediaItem &item : section.items())
            ids << item.id();
        out << section.id() + QLatin1Char(':') + ids.join(u',');
    }
    return out;
}

// Lists ids in a fixed order: slides, section items, featured, trending. Repeats are kept on
// purpose, since a featured or trending item can also serve as a slide and then counts twice.
// History is not included.
QStringList idsIn(const HomeFeed &feed)
{
    QStringList ids;
    for (const SliderItem &slide : feed.effectiveSlides())
        ids << slide.itemId().value_or(QString());
    for (const MediaSection &section : feed.sections())
        for (const MediaItem &item : section.items())
            ids << item.id();
    for (const MediaItem &item : feed.featured() + feed.trending())
        ids << item.id();
    return ids;
}

// The explicit flag is the only sign of maturity set here, so the filter has nothing else to go
// by.
MediaItem plainItem(const QString &id, bool isExplicit = false)
{
    MediaItem::Fields fields;
    fields.id = id;
    fields.title = id;
    fields.isExplicit = isExplicit;
    return MediaItem(fields);
}


}

class HomeRepositoryTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheFeedDroppingOnlyBadElements()
    {
        HomeFixture f;
        f.api.server.enqueue("/feed/home", ScriptedResponse::json(kFeed));
        const HomeFeed feed = runTask(f.repository.fetchHomeFeed());
        QCOMPARE(sectionSummary(feed), QStringList({"latest_tracks:t1,t3", ":n1"}));
        QCOMPARE(feed.sliders().size(), 1);
        // The JSON gives no eyebrow; this text is filled in while reading.
        QCOMPARE(feed.sliders().first().eyebrow(), QStringLiteral("FEATURED"));
        QCOMPARE(feed.sliders().first().itemId(), std::optional<QString>("s1"));
        QCOMPARE(feed.sliders().first().item()->kind(), MediaKind::movie);
        QCOMPARE(feed.featured().first().id(), QStringLiteral("f1"));
        QVERIFY(feed.history().isEmpty() && feed.trending().isEmpty());
        // With sliders, the featured item is not a slide.
        QCOMPARE(feed.effectiveSlides().size(), 1);
    }

    // Bad elements in a list are dropped, but a page whose parts have the wrong shape fails as a
    // whole. The featured field is in between: a list there is ignored, while an object with an
    // unreadable id is an error. The slide count matters only in rows that do not fail.
    void pageLevelShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("slides");
        QTest::newRow("empty object") << QByteArray("{}") << false << 0;
        QTest::newRow("featured as a list is ignored") << QByteArray(R"({"featured":[{"id":"f"}]})") << false << 0;
        QTest::newRow("featured alone makes a slide") << QByteArray(R"({"featured":{"id":"f"}})") << false << 1;
        QTest::newRow("sections as an object") << QByteArray(R"({"sections":{"id":"a"}})") << true << 0;
        QTest::newRow("sliders as an object") << QByteArray(R"({"sliders":{"id":"a"}})") << true << 0;
        QTest::newRow("unreadable featured") << QByteArray(R"({"featured":{"id":3}})") << true << 0;
    }

    void pageLevelShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(int, slides);
        HomeFixture f;
        f.api.server.enqueue("/feed/home", ScriptedResponse::json(body));
        // Exactly one branch suits each row: reading without an exception requires that no failure
        // was expected, and a FormatException requires the opposite.
        try {
            const HomeFeed feed = runTask(f.repository.fetchHomeFeedRaw());
            QVERIFY(!fails);
            QCOMPARE(feed.effectiveSlides().size(), slides);
        } catch (const FormatException &) {
            QVERIFY(fails);
        }
    }

    void keepsTheLastFeedForVisitsAndNetworkFailuresButNotForServerErrors()
    {
        HomeFixture f;
        // Queued once, so the fetches after the first cannot get this body from the server again.
        f.api.server.enqueue("/feed/home", ScriptedResponse::json(R"({"featured":{"id":"f1"}})"));
        const HomeFeed first = runTask(f.repository.fetchHomeFeed());
        QCOMPARE(runTask(f.repository.fetchHomeFeed()), first); // a second visit asks nothing
        QCOMPARE(f.api.server.count("/feed/home"), 1);

        ScriptedResponse dropped;
        // The connection ends without a reply, which counts as a network failure. The forced fetch
        // then falls back on the feed already held.
        dropped.drop = true;
        f.api.server.setDefault(dropped);
        QCOMPARE(runTask(f.repository.fetchHomeFeed(true)), first);

        // Here the server did answer, so the error is passed on even though an earlier feed is
        // still held.
        f.api.server.setDefault(ScriptedResponse::withStatus(500));
        QVERIFY(failureOf<ApiException>(f.repository.fetchHomeFeed(true)));
    }

    void aNetworkFailureWithoutAFeedFails()
    {
        HomeFixture f;
        // Stopped before the first fetch, so there is no earlier feed to fall back on.
        f.api.server.stop();
        QVERIFY(failureOf<NetworkException>(f.repository.fetchHomeFeed()));
    }

    void bucketNamesAreOnePathSegment()
    {
        HomeFixture f;
        f.api.server.setDefault(ScriptedResponse::json(R"({"items":[{"id":"r1"},{"id":false},{"id":"r2"}]})"));
        RemoteRecommendationsRepository recommendations(f.api.client);
        const QList<MediaItem> items = runTask(recommendations.fetchBucket(QStringLiteral("more/../x?y=1 z")));
        QCOMPARE(items.size(), 2);
        // The slashes, the question mark, the equals sign and the space are all percent-encoded,
        // so a name with "/../" or "?" in it can neither climb the path nor start a query. The
        // item whose id is false was dropped, leaving two of three.
        QCOMPARE(f.api.server.requests().last().target, QByteArray("/recommendations/more%2F..%2Fx%3Fy%3D1%20z"));
    }

    // Only the path decides: an empty path and "/" are both home, and a query does not change
    // that. Having no location at all is not home.
    void homeLocations_data()
    {
        QTest::addColumn<std::optional<QUrl>>("location");
        QTest::addColumn<bool>("home");
        QTest::newRow("none") << std::optional<QUrl>() << false;
        QTest::newRow("empty path") << std::optional(QUrl("")) << true;
        QTest::newRow("root") << std::optional(QUrl("/")) << true;
        QTest::newRow("root with query") << std::optional(QUrl("/?x=1")) << true;
        QTest::newRow("explore") << std::optional(QUrl("/explore")) << false;
    }

    void homeLocations()
    {
        QFETCH(std::optional<QUrl>, location);
        QFETCH(bool, home);
        QCOMPARE(isHomeLocation(location), home);
    }

    void prefetchWarmsTheInstalledRepositoryOnly()
    {
        HomeFixture f;
        prefetchHomeFeed(); // nothing installed: nothing happens
        f.api.server.setDefault(ScriptedResponse::json("{}"));
        setAppHomeRepository(&f.repository);
        prefetchHomeFeed();
        // Prefetching returns before the request is made, so the count is waited for.
        QTRY_COMPARE(f.api.server.count("/feed/home"), 1);
        // The cast selects the base class part of the repository, so that both sides are addresses
        // of the same type.
        QCOMPARE(&homeRepositoryOrBuiltIn(), static_cast<DemoCatalogRepository *>(&f.repository));
        // The installed pointer is global and the repository lives in this function, so it is
        // cleared before the fixture goes away.
        setAppHomeRepository(nullptr);
        QVERIFY(!appHomeRepository());
    }

    // A known section id fixes the filter, and the item kind settles what the id leaves open:
    // "iranian_movies" follows the kind to the series tab, while "foreign_movies" goes to movies
    // even for songs. An unknown id leaves only the tab, chosen by kind.
    void seeAllFilters_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QString>("location");
        QTest::newRow("iranian movies of series") << "iranian_movies" << MediaKind::series
                                                  << "/explore?tab=series&f_country=iran";
        QTest::newRow("foreign movies always movies") << "foreign_movies" << MediaKind::song
                                                      << "/explore?tab=movies&f_country=foreign";
        QTest::newRow("latest tracks") << "latest_tracks" << MediaKind::movie << "/explore?tab=tracks&sort=newest";
        QTest::newRow("imdb") << "imdb_top250" << MediaKind::song << "/explore?tab=movies&sort=imdb_rank";
        QTest::newRow("unknown of songs") << "mystery" << MediaKind::song << "/explore?tab=tracks";
        QTest::newRow("unknown of artists") << "mystery" << MediaKind::artist << "/explore?tab=artists";
    }

    void seeAllFilters()
    {
        QFETCH(QString, section);
        QFETCH(MediaKind, kind);
        QFETCH(QString, location);
        const ExploreResultsFilter filter = seeAllFilterForSection(section, kind);
        QVERIFY(filter.tabExplicit);
        // The first page is left out of the address, which is why no expected location has a page
        // parameter.
        QCOMPARE(filter.page, 1);
        QCOMPARE(filter.toLocation(), location);
    }

    void sectionTitlesFollowTheLanguage()
    {
        const AppLocalizations &english = appLocalizationsFor(QStringLiteral("en"));
        const AppLocalizations &persian = appLocalizationsFor(QStringLiteral("fa"));
        QCOMPARE(localizedHomeSectionTitle(english, "trending_music", "x"), QStringLiteral("Trending Music"));
        QCOMPARE(localizedHomeSectionTitle(persian, "trending_music", "x"), QStringLiteral("موسیقی پرطرفدار"));
        // The server's title is used only when the section id has no translation; for a known id
        // the "x" above is ignored.
        QCOMPARE(localizedHomeSectionTitle(persian, "mystery", "Server title"), QStringLiteral("Server title"));
    }

    void aKidsProfileNeverSeesAMatureItem()
    {
        HomeFixture f;
        const MediaItem mature = plainItem("mature", true);
        const MediaItem plain = plainItem("plain");
        // The mature item is put in a slide, in two sections and in the featured list, with the
        // plain one beside it in a section and alone in trending, so each of these places is
        // tested for leaks.
        const HomeFeed cached({SliderItem("FEATURED", "m", "", 1, "mature", mature)},
                              {MediaSection("a", "A", {mature, plain}), MediaSection("b", "B", {mature})}, {}, {mature},
                              {plain});
        // Stored before the controller exists, because the test expects the feed right after
        // construction, with no waiting.
        f.cache.home().put(QStringLiteral("home"), cached, 0);
        f.api.server.enqueue("/feed/home", ScriptedResponse::json(R"({"sections":[{"id":"s","items":[{"id":"p2"}]}]})"));

        HomeLoadController controller(f.repository, f.services());
        // The cached feed shows at once, filtered as for an unknown viewer.
        QVERIFY(controller.feed());
        QVERIFY(!idsIn(*controller.feed()).contains("mature"));
        // The trending item becomes the slide once the mature slider is gone.
        QCOMPARE(idsIn(*controller.feed()), QStringList({"plain", "plain", "plain"}));
        // The viewer is not known yet, so the load stays open until the profile is answered below.
        // Only then does the fetched feed replace the cached one.
        QVERIFY(controller.isLoading());
        QVERIFY(f.tracker.completed()); // first content is on screen

        f.answerProfile(kidsProfile());
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(idsIn(*controller.feed()), QStringList({"p2"}));
        QVERIFY(!controller.error());
    }

    // The service sends the same rails to every viewer here; the adult title says what
    // it is, so the kids profile must not see it, nor keep the adult's feed.
    void aProfileSwitchDropsThePreviousViewersFeedAndFetchesAgain()
    {
        HomeFixture f;
        ValueNotifier<QString> active(QStringLiteral("p1"));
        setActiveProfileIdNotifier(&active);
        // Clears the global pointer however the function is left, including by a failed check,
        // which returns early. Declared after the notifier, it runs before the notifier is
        // destroyed.
        const auto restore = qScopeGuard([] { setActiveProfileIdNotifier(nullptr); });
        f.api.server.setDefault(ScriptedResponse::json(
            R"({"sliders":[{"id":"adult","content_type":"movie","content_rating":{"is_adult_only":true}}],)"
            R"("sections":[{"id":"movies","items":[{"id":"adult","content_type":"movie","content_rating":{"age_rating":18}},)"
            R"({"id":"cartoon","content_type":"movie","content_rating":{"is_for_kids":true}}]},)"
            R"({"id":"songs","items":[{"id":"rude","explicit":true}]}]})"));
        f.answerProfile(Profile{"p1", "Adult", 0, "adult", false});
        HomeLoadController controller(f.repository, f.services());
        QTRY_VERIFY(controller.feed());
        // Nothing is filtered for the adult: the slide, then the two items of "movies", then the
        // explicit song.
        QCOMPARE(idsIn(*controller.feed()), QStringList({"adult", "adult", "cartoon", "rude"}));

        // The profile is changed before the notifier fires, so a load started by the notification
        // finds the new viewer's profile.
        f.profile = kidsProfile();
        active.setValue(QStringLiteral("k1"));
        QVERIFY(!controller.feed()); // nothing of the adult's stays on screen meanwhile
        QTRY_VERIFY(controller.feed());
        // The age limit and the explicit flag remove the other two section items, and the
        // adult-only slide goes as well. With no featured or trending items, no slide takes its
        // place.
        QCOMPARE(idsIn(*controller.feed()), QStringList({"cartoon"}));
        // The second request shows that the feed held for the first viewer was not reused for the
        // new one.
        QCOMPARE(f.api.server.count("/feed/home"), 2);
        QCOMPARE(f.api.server.requests().last().header("X-Viewing-Profile-Id"), QByteArray("k1"));

        // The repository holds the kids feed now: the adult one is fetched again too.
        f.profile = Profile{"p1", "Adult", 0, "adult", false};
        active.setValue(QStringLiteral("p1"));
        QTRY_COMPARE(f.api.server.count("/feed/home"), 3);
        QCOMPARE(f.api.server.requests().last().header("X-Viewing-Profile-Id"), QByteArray("p1"));
        QTRY_VERIFY(controller.feed());
        QVERIFY(idsIn(*controller.feed()).contains("adult"));
    }

    void theFeedResponseIsMarkedAndAFailureReplacesTheFeed()
    {
        HomeFixture f;
        // Answering with no profile is still an answer, and it lets the load go ahead.
        f.answerProfile(std::nullopt);
        f.api.server.enqueue("/feed/home", ScriptedResponse::json(R"({"featured":{"id":"f"}})"));
        // Capture starts before the controller is built, since the message belongs to its first
        // load.
        LogCapture perf("zel.perf");
        HomeLoadController controller(f.repository, f.services());
        QTRY_VERIFY(controller.feed());
        QVERIFY(perf.messages().filter("feed_response").size() == 1);
        QVERIFY(!controller.isEmpty());

        f.api.server.setDefault(ScriptedResponse::withStatus(500));
        // A forced reload that ends in a server error clears the feed as well as setting the
        // error, so the page does not go on showing the old content.
        runTask(controller.reload(true));
        QVERIFY(!controller.feed());
        QVERIFY(controller.error());
    }

    void anEmptyFeedIsEmptyAndSyncReloads()
    {
        HomeFixture f;
        f.answerProfile(std::nullopt);
        // The low version makes this feed out of date for the sync service, which is what leaves a
        // newer feed pending below.
        f.cache.home().put(QStringLiteral("home"), HomeFeed({}, {}, {}, {}, {}), 0); // an older catalogue version
        f.api.server.enqueue("/feed/home", ScriptedResponse::withStatus(500));
        HomeLoadController controller(f.repository, f.services());
        QTRY_VERIFY(controller.error());
        QVERIFY(f.sync.pendingFeed()); // the cached feed was revalidated

        f.api.server.enqueue("/feed/home", ScriptedResponse::json("{}"));
        // Applying the pending feed is what sets off the reload. The first request used up the
        // 500, so this one gets the empty object, and two requests have been made in all.
        f.sync.applyPending();
        QTRY_VERIFY(controller.feed());
        QVERIFY(controller.isEmpty());
        QCOMPARE(f.api.server.count("/feed/home"), 2);

        emit f.sync.changed(); // no newer feed applied: nothing reloads
        QCOMPARE(f.api.server.count("/feed/home"), 2);
    }

    void cardsReachTheImpressionSamplerUnderTheirRail()
    {
        HomeFixture f;
        f.answerProfile(std::nullopt);
        RecordingAnalyticsGateway gateway;
        const std::unique_ptr<AnalyticsService> analytics = AnalyticsService::init(true, gateway);
        MediaImpressionSampler sampler([&analytics] { return analytics.get(); }, [] { return 0.0; });
        HomeLoadController::Services services = f.services();
        // The services hold a bare pointer. The sampler is declared before the controller, so it
        // is destroyed after it.
        services.impressions = &sampler;
        HomeLoadController controller(f.repository, services);

        const MediaSection section("latest", "Latest", {plainItem("a"), plainItem("b")});
        // The number is the card's position in its section, so this reports "b". Position 5 is
        // past the two items and is ignored, hence two events from three calls.
        controller.cardShown(section, 1);
        controller.cardShown(MediaSection("", "Picks", {plainItem("c")}), 0);
        controller.cardShown(section, 5); // no such card
        QTRY_COMPARE(gateway.sink->summary().filter("event:media_impression").size(), 2);
        // The last event is the card from the section without an id, whose rail falls back to a
        // general name.
        const RecordedAnalyticsCall *last = gateway.sink->lastEvent("media_impression");
        QCOMPARE(last->parameter("rail_id").toString(), QStringLiteral("home:section") /* "Picks" is no lower-case word */);
    }
};

QTEST_MAIN(HomeRepositoryTest)
#include "tst_home_repository.moc"

/*
 * Exercises the search results controller against a loopback server, from an opened location to
 * the requests sent, the items shown and the events logged. A test calls hydrate with a location;
 * the controller loads, and may ask for another location through a callback that the fixture
 * records and feeds back into hydrate from the event loop. Waits between refused attempts run on a
 * fake clock, so a test moves time forward itself. Because network answers and navigations arrive
 * through events, most checks poll with QTRY macros, and order matters where a test must show that
 * nothing more happened.
 */
#include "core/analytics/AnalyticsService.h"
#include "core/network/ApiClient.h"
#include "FakeClock.h"
#include "features/explore/controllers/ExploreResultsController.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "LoopbackServer.h"
#include "ObservedSearch.h"
#include "RecordingAnalytics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

QString queryOf(const RecordedRequest &request, const char *key)
{
    const QByteArray target = request.target;
    // Without a `?`, indexOf gives -1 and the whole target is parsed as the query. QUrlQuery
    // leaves `+` as it is, so only values without spaces compare cleanly here.
    return QUrlQuery(QString::fromLatin1(target.mid(target.indexOf('?') + 1)))
        .queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// The ids and the total are independent, so a body can claim 45 results and carry none. The probe
// and paging tests rely on that.
QByteArray pageBody(const QStringList &ids, int total)
{
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{"id", id}});
    return QJsonDocument(QJsonObject{{"items", items}, {"meta", QJsonObject{{"total", total}}}}).toJson();
}

// The service on loopback behind the real search repository, observed (its client retries
// without waiting), a recording analytics backend, the fake clock, and a navigation
// that comes back through hydrate as the router's would.
struct ResultsFixture {
    // The order of the members matters: the client needs the server's address, the repository the
    // client, and the observer the repository. The controller comes last, so it is destroyed
    // first, while everything it refers to still exists.
    FakeClock clock;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString(), clientOptions()};
    RemoteSearchResultsRepository repository{client};
    ObservedSearch observed{repository};
    RecordingAnalyticsGateway gateway;
    std::unique_ptr<AnalyticsService> analytics = AnalyticsService::init(true, gateway);
    bool signedIn = false;
    QStringList navigations; // "replace <location>" or "push <location>"
    std::unique_ptr<ExploreResultsController> controller;

    static ApiClient::Options clientOptions()
    {
        ApiClient::Options options;
        options.accessTokenProvider = []() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>("t"); };
        // Returns at once, so the client's own retries take no time; only the controller's waits
        // are left on the fake clock.
        options.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return options;
    }

    ResultsFixture()
    {
        ExploreResultsController::Services services;
        services.viewer.signedIn = [this] { return signedIn; };
        services.viewer.resolveProfile = []() -> QCoro::Task<std::optional<Profile>> { co_return std::nullopt; };
        // Looked up through the fixture at each call, as `signedIn` is, so a test can set the flag
        // after construction and before the first open.
        services.analytics = [this] { return analytics.get(); };
        controller = std::make_unique<ExploreResultsController>(
            [this](const QString &location, bool replace) {
                // The navigation is recorded at once but hydrate is queued, so lastNavigation()
                // can be checked right after a call, while filter() changes only once events have
                // run. With the controller as context object, Qt drops a queued call if the
                // controller has been destroyed.
                navigations << (replace ? QStringLiteral("replace ") : QStringLiteral("push ")) + location;
                QMetaObject::invokeMethod(
                    controller.get(), [this, location] { controller->hydrate(ExploreResultsFilter::fromUri(QUrl(location))); },
                    Qt::QueuedConnection);
            },
            observed, services);
    }

    // With no navigation yet the index is -1, and value() returns an empty string instead of
    // failing.
    QString lastNavigation() const { return navigations.value(navigations.size() - 1); }

    void open(const char *location) { controller->hydrate(ExploreResultsFilter::fromUri(QUrl(QString::fromUtf8(location)))); }

    QStringList itemIds() const
    {
        QStringList ids;
        for (const MediaItem &item : controller->items())
            ids << item.id();
        return ids;
    }

    // "tab page_size" of each search request.
    QStringList searches() const
    {
        QStringList out;
        for (const RecordedRequest &request : server.requests())
            out << queryOf(request, "tab") + QLatin1Char(' ') + queryOf(request, "page_size");
        return out;
    }

    // filter() matches substrings: "search" would also count an event named
    // search_result_selected, so a test that counts searches must not select results.
    QStringList events(const QString &name) const { return gateway.sink->summary().filter(QStringLiteral("event:") + name); }
};

}

class ExploreResultsControllerTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstSearchOfASignedInUserProbesTheYouTab_data()
    {
        QTest::addColumn<int>("youTotal");
        QTest::addColumn<QString>("chosen");
        // The limit lies between the two rows: a total of 3 opens the "you" tab, 2 falls back to
        // tracks.
        QTest::newRow("enough of the user's own") << 3 << "you";
        QTest::newRow("too few") << 2 << "tracks";
    }

    void theFirstSearchOfASignedInUserProbesTheYouTab()
    {
        QFETCH(int, youTotal);
        QFETCH(QString, chosen);
        ResultsFixture f;
        f.signedIn = true;
        f.server.route("/search", [youTotal](const RecordedRequest &request) {
            // The probe's answer has a total but no items, so the choice can rest only on the
            // total.
            if (queryOf(request, "tab") == QLatin1String("you"))
                return ScriptedResponse::json(pageBody({}, youTotal));
            return ScriptedResponse::json(pageBody({queryOf(request, "tab") + "1"}, 1));
        });
        f.open("/explore?q=neon");
        QVERIFY(f.controller->isLoading());
        QTRY_VERIFY(!f.controller->isLoading());
        // The defaulted tab is written into the location with a replace, so the location without a
        // tab does not stay behind as a separate entry.
        QCOMPARE(f.navigations.first(), "replace /explore?tab=" + chosen + "&q=neon");
        QCOMPARE(f.searches().first(), QStringLiteral("you 3"));
        if (chosen == QLatin1String("you")) {
            // The six sections load side by side: they reach the server in any order.
            QStringList sections = f.searches().mid(1);
            sections.sort();
            QCOMPARE(sections, QStringList({"albums 10", "artists 10", "movies 10", "podcasts 10", "series 10", "tracks 10"}));
            QCOMPARE(f.controller->youSections().size(), 6);
        } else {
            QCOMPARE(f.searches().mid(1), QStringList{"tracks 20"});
            QCOMPARE(f.itemIds(), QStringList{"tracks1"});
        }
        QCoreApplication::processEvents(); // the replaced location comes back: nothing new loads
        // 7 is the probe plus six sections, 2 is the probe plus one page of tracks. Hydrating the
        // location the controller itself asked for must add no request.
        QCOMPARE(f.server.requests().size(), chosen == QLatin1String("you") ? 7 : 2);
    }

    // A controller probes at most once, on its first search with a defaulted tab for a
    // signed-in user; a later defaulted search loads songs, and songs that find nothing
    // stay as they are ("neon": no song, a result on every other tab).
    void aControllerProbesAtMostOnce_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("youTotal");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<int>("probes");
        QTest::addColumn<QString>("lastTab");
        const QStringList twoDefaulted{"/explore?q=neon", "/explore?q=tehran"};
        QTest::newRow("guest") << false << 3 << twoDefaulted << 0 << "tracks";
        QTest::newRow("signed in, enough of the user's own") << true << 3 << twoDefaulted << 1 << "tracks";
        QTest::newRow("signed in, too few") << true << 2 << twoDefaulted << 1 << "tracks";
        // The chance to probe belongs to the first search alone: a named tab uses it up, so the
        // defaulted search that follows does not probe either.
        QTest::newRow("signed in, a named tab first") << true << 3
                                                      << QStringList{"/explore?tab=movies&q=neon", "/explore?q=tehran"}
                                                      << 0 << "tracks";
        QTest::newRow("a named tab with no songs") << false << 3 << QStringList{"/explore?tab=tracks&q=neon"} << 0
                                                   << "tracks";
    }
    void aControllerProbesAtMostOnce()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, youTotal);
        QFETCH(QStringList, locations);
        QFETCH(int, probes);
        QFETCH(QString, lastTab);
        ResultsFixture f;
        f.signedIn = signedIn;
        // Tracks find nothing while the other content tabs find one result. Had the controller
        // moved on to another tab, the last request, the filter or the items would show it.
        f.server.route("/search", [youTotal](const RecordedRequest &request) {
            const QString tab = queryOf(request, "tab");
            if (tab == QLatin1String("you"))
                return ScriptedResponse::json(pageBody({}, youTotal));
            if (tab == QLatin1String("tracks"))
                return ScriptedResponse::json(pageBody({}, 0));
            return ScriptedResponse::json(pageBody({tab + "1"}, 1));
        });
        for (const QString &location : locations) {
            f.open(location.toUtf8().constData());
            QTRY_VERIFY(!f.controller->isLoading());
            // Two waits are needed: the first load may end with a replaced location, whose hydrate
            // is still queued and could start a load of its own. Opening the next location earlier
            // would mix the two searches.
            QCoreApplication::processEvents(); // a replaced location comes back
            QTRY_VERIFY(!f.controller->isLoading());
        }
        // Pages load 20 results and the "You" sections 10: any other size is a probe.
        const QStringList sent = f.searches();
        const auto isProbe = [](const QString &search) { return !search.endsWith(u" 20") && !search.endsWith(u" 10"); };
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(), isProbe), qsizetype(probes));
        if (probes > 0)
            QCOMPARE(sent.first(), QStringLiteral("you 3"));
        QCOMPARE(sent.last(), lastTab + " 20");
        QCOMPARE(f.controller->filter().tab, lastTab);
        QVERIFY(f.itemIds().isEmpty());
    }

    void guestsGetNoProbeAndNoYouTab()
    {
        ResultsFixture f;
        f.server.setDefault(ScriptedResponse::json(pageBody({"t1"}, 1)));
        f.open("/explore?q=neon");
        QTRY_COMPARE(f.itemIds(), QStringList{"t1"});
        QCOMPARE(f.searches(), QStringList{"tracks 20"});

        // The "you" tab needs a signed-in user. A guest is moved to tracks, and the query and page
        // number are kept.
        f.open("/explore?tab=you&q=neon&page=2");
        QTRY_COMPARE(f.lastNavigation(), QStringLiteral("replace /explore?tab=tracks&q=neon&page=2"));
    }

    void theLandingLoadsNothingButANamedTabLoads()
    {
        ResultsFixture f;
        f.server.setDefault(ScriptedResponse::json(pageBody({"m1"}, 1)));
        f.open("/explore");
        QVERIFY(!f.controller->isLoading());
        // Lets queued work run first, so that a request started by the landing has a chance to
        // show up.
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
        // There is still no query: naming a tab is enough to load it, and its sort is passed on
        // unchanged.
        f.open("/explore?tab=movies&sort=imdb_rank");
        QTRY_COMPARE(f.itemIds(), QStringList{"m1"});
        QCOMPARE(queryOf(f.server.requests().last(), "sort"), QStringLiteral("imdb_rank"));
    }

    void pagingIsCappedAndCorrected()
    {
        ResultsFixture f;
        // 45 results at 20 a page make 3 pages, but no page holds an item, so page 499 looks like
        // one beyond the end.
        f.server.setDefault(ScriptedResponse::json(pageBody({}, 45)));
        f.open("/explore?tab=movies&page=600");
        QTRY_COMPARE(f.navigations.value(0), QStringLiteral("replace /explore?tab=movies&page=499"));
        // The capped page is asked for, comes back empty and is corrected to the last one.
        QTRY_COMPARE(f.navigations.value(1), QStringLiteral("replace /explore?tab=movies&page=3"));
        QCOMPARE(queryOf(f.server.requests().first(), "page"), QStringLiteral("499"));

        QCOMPARE(ExploreResultsController::pageCountFor(45), 3);
        QCOMPARE(ExploreResultsController::pageCountFor(0), 1);
        // 100000 results would fill 5000 pages, so the cap of 499 applies. The largest int goes
        // through the same calculation, whose rounding up must not overflow.
        QCOMPARE(ExploreResultsController::pageCountFor(100000), 499);
        QCOMPARE(ExploreResultsController::pageCountFor(std::numeric_limits<int>::max()), 499);
    }

    void rateLimitedSearchesRetryOnTheAppClock_data()
    {
        QTest::addColumn<int>("refusals"); // refused controller attempts before the answer
        QTest::addColumn<bool>("shown");
        QTest::newRow("three refusals, then results") << 3 << true;
        QTest::newRow("four refusals show the error") << 4 << false;
    }

    void rateLimitedSearchesRetryOnTheAppClock()
    {
        QFETCH(int, refusals);
        QFETCH(bool, shown);
        ResultsFixture f;
        // The client itself tries each GET three times.
        const int refusedRequests = refusals * 3;
        int seen = 0;
        f.server.route("/search", [&seen, refusedRequests](const RecordedRequest &) {
            return ++seen <= refusedRequests ? ScriptedResponse::json(R"({"code":"RATE_LIMITED"})", 429)
                                             : ScriptedResponse::json(pageBody({"t1"}, 1));
        });
        // Created before the location is opened, so that the notification of the first attempt's
        // start is counted.
        QSignalSpy changes(f.controller.get(), &ExploreResultsController::changed);
        f.open("/explore?tab=tracks&q=a");
        int attempts = 0;
        // Three waits, each twice the one before, allow four attempts in all. After three refusals
        // the fourth attempt brings results; after four there is no wait left and the error is
        // shown.
        for (const auto wait : {5s, 10s, 20s}) {
            // Each attempt notifies when it starts and when it is refused.
            ++attempts;
            // The counts awaited are 2, 4 and 6. Reaching them means the refusal has arrived and
            // its timer can be checked; moving the clock earlier would pass before the timer was
            // set.
            QTRY_COMPARE(changes.count(), 2 * attempts);
            QCOMPARE(f.clock.activeTimers(), 1);
            QVERIFY(f.controller->isLoading());
            // While another attempt is due, the refusal stays hidden and the controller still
            // reports loading.
            QVERIFY(!f.controller->error());
            // One millisecond short, the timer must still be active. The next step completes the
            // wait and starts the next attempt.
            f.clock.advance(wait - 1ms);
            QCOMPARE(f.clock.activeTimers(), 1);
            f.clock.advance(1ms);
        }
        QTRY_VERIFY(!f.controller->isLoading());
        QCOMPARE(f.itemIds(), shown ? QStringList{"t1"} : QStringList{});
        QCOMPARE(bool(f.controller->error()), !shown);
        // The final error can still be recognised as a rate limit, so giving up does not replace
        // it with a general one.
        QCOMPARE(isRateLimited(f.controller->error()), !shown);
    }

    void theStreamLimitIsShownAtOnce()
    {
        ResultsFixture f;
        // The status is 429 here too, so only the code in the body tells this refusal from a rate
        // limit. No timer may be waiting, as there is nothing to retry.
        f.server.setDefault(ScriptedResponse::json(R"({"code":"STREAM_LIMIT_EXCEEDED"})", 429));
        f.open("/explore?tab=tracks&q=a");
        QTRY_VERIFY(f.controller->error());
        QVERIFY(!f.controller->isLoading());
        QCOMPARE(f.clock.activeTimers(), 0);
    }

    void theYouTabFansOutOverTheContentTabs()
    {
        ResultsFixture f;
        f.signedIn = true;
        // Two tabs find results, series fails and the rest are empty. Only the tabs with results
        // become sections, albums before movies, and one failure is no error while other tabs have
        // answered.
        f.server.route("/search", [](const RecordedRequest &request) {
            const QString tab = queryOf(request, "tab");
            if (tab == QLatin1String("albums") || tab == QLatin1String("movies"))
                return ScriptedResponse::json(pageBody({tab + "1", tab + "2"}, 2));
            if (tab == QLatin1String("series"))
                return ScriptedResponse::withStatus(404);
            return ScriptedResponse::json(pageBody({}, 0));
        });
        f.open("/explore?tab=you&q=x&f_recency=saved");
        QTRY_VERIFY(!f.controller->isLoading());
        QCOMPARE(f.controller->youSections().size(), 2);
        QCOMPARE(f.controller->youSections().at(0).tab, QStringLiteral("albums"));
        QCOMPARE(f.controller->youSections().at(1).tab, QStringLiteral("movies"));
        QVERIFY(!f.controller->error());
        // Each request of the fan-out must carry the filters of the location, not just its query.
        for (const RecordedRequest &request : f.server.requests())
            QCOMPARE(queryOf(request, "f_recency"), QStringLiteral("saved"));

        // Drops what opening the location may have logged, so the lookup below sees only the
        // selection.
        f.gateway.sink->calls.clear();
        f.controller->expectUserSearch("x");
        f.controller->logResultSelected(f.controller->youSections().at(1).items.at(1));
        QTRY_COMPARE(f.events("search_result_selected").size(), 1);
        const RecordedAnalyticsCall *selected = f.gateway.sink->lastEvent("search_result_selected");
        // The position counts from zero within the section: the second movie is 1, although three
        // items come before it over both sections. The tab reported is the section's own, not
        // "you".
        QCOMPARE(selected->parameter("position").toInt(), 1);
        QCOMPARE(selected->parameter("tab").toString(), QStringLiteral("movies"));
    }

    void everyFailingTabIsAnError()
    {
        ResultsFixture f;
        f.signedIn = true;
        // The counterpart of the single failing series tab above: with no tab answering, the
        // sections cannot be shown as merely empty, and the fan-out reports an error of its own.
        f.server.setDefault(ScriptedResponse::withStatus(404));
        f.open("/explore?tab=you&q=x");
        QTRY_VERIFY(f.controller->error());
        QCOMPARE(f.controller->errorText(), QStringLiteral("you-search fan-out: every tab failed"));
    }

    void aStaleResultIsDropped()
    {
        ResultsFixture f;
        f.server.route("/search", [](const RecordedRequest &request) {
            const QString q = queryOf(request, "q");
            ScriptedResponse response = ScriptedResponse::json(pageBody({q}, 1));
            response.delayMs = q == QLatin1String("slow") ? 300 : 0;
            return response;
        });
        f.open("/explore?tab=tracks&q=slow");
        // Replaces the search for "slow" while its answer is still held back for 300 ms.
        f.open("/explore?tab=tracks&q=fast");
        QTRY_COMPARE(f.itemIds(), QStringList{"fast"});
        // Both requests must have reached the server before the clock moves, or the slow one could
        // start its delay afterwards.
        QTRY_COMPARE(f.server.requests().size(), 2);
        f.clock.advance(300ms);
        // Waits until the late answer has come through the repository. Checking the items sooner
        // would prove nothing, as "fast" is shown in either case.
        QTRY_VERIFY(f.observed.answered().contains(QStringLiteral("slow")));
        QCOMPARE(f.itemIds(), QStringList{"fast"});
    }

    // A media suggestion names the tab that lists it; a search from one moves there
    // afresh (no order or recency of the old tab), others keep the tab shown.
    void aSuggestionSearchesOnItsTab()
    {
        const auto suggestion = [](SuggestType type, const char *kind) {
            SuggestItem item;
            item.type = type;
            item.kind = QString::fromLatin1(kind);
            return item;
        };
        QCOMPARE(ExploreResultsController::tabOf(suggestion(SuggestType::media, "series")), std::optional<QString>("series"));
        // A suggestion's kind is singular where the tab is plural, as in track and tracks;
        // "series" is the same in both.
        QCOMPARE(ExploreResultsController::tabOf(suggestion(SuggestType::media, "track")), std::optional<QString>("tracks"));
        QCOMPARE(ExploreResultsController::tabOf(suggestion(SuggestType::media, "movie")), std::optional<QString>("movies"));
        QCOMPARE(ExploreResultsController::tabOf(suggestion(SuggestType::person, "person")), std::nullopt);
        QCOMPARE(ExploreResultsController::tabOf(suggestion(SuggestType::genre, "genre")), std::nullopt);

        ResultsFixture f;
        f.server.setDefault(ScriptedResponse::json(pageBody({"t1"}, 1)));
        f.open("/explore?tab=tracks&q=old&sort=newest");
        QTRY_VERIFY(!f.controller->isLoading());
        f.controller->submitSearch(QStringLiteral("Neon Tide"), QStringLiteral("series"));
        // The old sort=newest is gone because the search moves to another tab. The controller
        // pushes here, while its own corrections of a location use replace.
        QCOMPARE(f.lastNavigation(), QStringLiteral("push /explore?tab=series&q=Neon+Tide"));
        // The filter follows only when the queued hydrate has run. The second search has to wait
        // for it, so that "series" is then the tab already shown.
        QTRY_COMPARE(f.controller->filter().tab, QStringLiteral("series"));
        QTRY_VERIFY(!f.controller->isLoading());
        f.controller->submitSearch(QStringLiteral("Neon"), QStringLiteral("series"));
        QCOMPARE(f.lastNavigation(), QStringLiteral("push /explore?tab=series&q=Neon"));
    }

    void oneSearchEventPerSubmission()
    {
        ResultsFixture f;
        f.server.setDefault(ScriptedResponse::json(pageBody({"t1"}, 40)));
        f.open("/explore?tab=tracks&q=old");
        QTRY_VERIFY(!f.controller->isLoading());
        // Trimmed, the text equals the query on screen, so there is no navigation and no event to
        // count later.
        f.controller->submitSearch(QStringLiteral("  old  ")); // the query already shown
        QVERIFY(f.navigations.isEmpty());

        f.controller->submitSearch(QStringLiteral(" نئون lights "));
        QCOMPARE(f.lastNavigation(), QStringLiteral("push /explore?tab=tracks&q=%D9%86%D8%A6%D9%88%D9%86+lights"));
        QTRY_COMPARE(f.events("search").size(), 1);
        const RecordedAnalyticsCall *search = f.gateway.sink->lastEvent("search");
        // 11 counts characters of the trimmed text: four Persian letters, a space and six Latin
        // ones. As UTF-8 bytes it would be 15, since each of the four letters takes two.
        QCOMPARE(search->parameter("search_term_len").toInt(), 11);
        QCOMPARE(search->parameter("tab").toString(), QStringLiteral("tracks"));

        // Paging and sorting hydrate new locations for the same search; they must not log a second
        // event.
        f.controller->goToPage(2);
        QCOMPARE(f.lastNavigation().left(5), QStringLiteral("push "));
        f.controller->selectSort(QStringLiteral("newest"));
        // Waits for the location to come back, so that the next choice starts from a filter that
        // already has the sort.
        QTRY_COMPARE(f.controller->filter().sort, std::optional<QString>("newest"));
        // Relevance is the default order, so choosing it removes `sort` from the location and
        // leaves the filter's value empty.
        f.controller->selectSort(QStringLiteral("relevance"));
        QTRY_COMPARE(f.lastNavigation(), QStringLiteral("replace /explore?tab=tracks&q=%D9%86%D8%A6%D9%88%D9%86+lights"));
        QTRY_COMPARE(f.controller->filter().sort, std::nullopt);
        f.open("/explore?tab=concerts&q=old"); // back to an older location
        QTRY_VERIFY(!f.controller->isLoading());
        QCoreApplication::processEvents();
        // The older location brings a different query, yet the count stays at 1: an event follows
        // a submission, not a change of query through hydrate.
        QCOMPARE(f.events("search").size(), 1);

        f.controller->submitSearch(QStringLiteral("new"));
        QTRY_COMPARE(f.events("search").size(), 2);
        // The search ran on "concerts", the tab of the location opened last. Analytics reports
        // that name as "other" instead of passing on the text from the location.
        QCOMPARE(f.gateway.sink->lastEvent("search")->parameter("tab").toString(), QStringLiteral("other"));
    }
};

QTEST_MAIN(ExploreResultsControllerTest)
#include "tst_explore_results_controller.moc"

/*
 * Checks what the explore repositories send and how they read the answers. Requests go through a
 * real client to a scripted loopback server, so the tests compare the exact encoded target as well
 * as the parsed result. Answers are queued or set as the default before the call that consumes
 * them, and runTask then runs the coroutine to its end. Much of the JSON is deliberately
 * malformed, to fix where a bad entry is skipped and where the whole answer is refused with a
 * FormatException.
 */
#include "base/AppException.h"
#include "core/models/ExplorePage.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "LoopbackApi.h"
#include "RunTask.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;

class ExploreRepositoriesTest : public QObject {
    Q_OBJECT
private slots:
    void searchSendsEachValueOnItsOwnInOrder_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("target");
        // The tab holds `&` and `=`, which must arrive escaped inside one value and not as a
        // second page_size. The query decodes to " a+b&c ", is trimmed, and is encoded again as
        // a%2Bb%26c.
        QTest::newRow("hostile tab and query")
            << "tracks&page_size=100000" << "/explore?q=+a%2Bb%26c+&sort=relevance&f_rating_max=8"
            << QByteArray("/search?tab=tracks%26page_size%3D100000&q=a%2Bb%26c&sort=relevance&page=2&page_size=20"
                          "&f_rating_max=8");
        // The location lists the filters in a shuffled order; the request puts them in a fixed one
        // after page_size: genre, country, year, language, recency.
        QTest::newRow("every filter in its place")
            << "movies" << "/explore?f_recency=saved&f_language=fa&f_year=2001&f_genre=drama&f_country=iran&q=x"
            << QByteArray("/search?tab=movies&q=x&page=2&page_size=20&f_genre=drama&f_country=iran&f_year=2001"
                          "&f_language=fa&f_recency=saved");
    }

    void searchSendsEachValueOnItsOwnInOrder()
    {
        QFETCH(QString, tab);
        QFETCH(QString, location);
        QFETCH(QByteArray, target);
        LoopbackApi api;
        api.server.setDefault(ScriptedResponse::json("{}"));
        RemoteSearchResultsRepository repository(api.client);
        ExploreResultsFilter filter = ExploreResultsFilter::fromUri(QUrl(location));
        // Set on the filter directly, so the raw text reaches the repository without passing
        // through URL parsing.
        filter.tab = tab;
        const SearchResultsPage page = runTask(repository.search(filter, 2, 20));
        QCOMPARE(api.server.requests().last().target, target);
        // An empty answer: no items, the requested page, only "relevance".
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.total, 0);
        QCOMPARE(page.page, 2);
        QCOMPARE(page.pageSize, 20);
        QCOMPARE(page.availableSorts, QStringList{"relevance"});
        QVERIFY(!page.you);
    }

    void readsSearchAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary"); // ids / sources / total page size / sorts, or "fails"
        // Of six entries three survive. The one without an id is kept with an empty id, hence
        // "a,,b", but its source is not recorded. "junk" is no object, and c and d each hold a
        // field of the wrong type, so they are dropped whole. The total 41.9 is cut to 41, the
        // sort 3 is skipped, and the sections object makes `you` present.
        QTest::newRow("items and sources")
            << QByteArray(R"({"items":[{"id":"a","you_source":"saved"},{"title":"no id","you_source":"played"},)"
                 R"({"id":"b"},"junk",{"id":"c","views":"x"},{"id":"d","you_source":5}],)"
                 R"("meta":{"total":41.9,"page":3,"page_size":10,"available_sorts":["newest",3,"popular"],)"
                 R"("sections":{"recent":1,"saved":2}}})")
            << "a,,b|a=saved|41 3 10|newest,popular|you";
        // Without a total in `meta`, the number of items stands in for it. Page 1 and size 20 come
        // from the arguments of fromResponse, and the last field is empty because there are no
        // sections.
        QTest::newRow("empty sorts become relevance")
            << QByteArray(R"({"items":[{"id":"a"}],"meta":{"available_sorts":[]}})") << "a||1 1 20|relevance|";
        {
            // More than the page of 20 asked for: the page only.
            QStringList items, ids;
            // 25 items are sent but only i0 to i19 are expected. The fallback total is counted
            // after the cut, so it is 20 and not 25.
            for (int i = 0; i < 25; ++i) {
                items << QStringLiteral(R"({"id":"i%1"})").arg(i);
                if (i < 20)
                    ids << QStringLiteral("i%1").arg(i);
            }
            QTest::newRow("an answer beyond the page is cut to it")
                << (QByteArray(R"({"items":[)") + items.join(u',').toUtf8() + "]}")
                << ids.join(u',') + QStringLiteral("||20 1 20|relevance|");
        }
        // A wrong type in `meta`, or in `items` as a whole, refuses the answer, while a single bad
        // item is merely skipped. 1e12 is a valid JSON number but does not fit a 32-bit int.
        QTest::newRow("text total fails") << QByteArray(R"({"meta":{"total":"12"}})") << "fails";
        QTest::newRow("overflowing total fails") << QByteArray(R"({"meta":{"total":1e12}})") << "fails";
        QTest::newRow("sections as a list fails") << QByteArray(R"({"meta":{"sections":[]}})") << "fails";
        QTest::newRow("text section count fails") << QByteArray(R"({"meta":{"sections":{"saved":"2"}}})") << "fails";
        QTest::newRow("sorts as text fails") << QByteArray(R"({"meta":{"available_sorts":"newest"}})") << "fails";
        QTest::newRow("items as an object fails") << QByteArray(R"({"items":{"id":"a"}})") << "fails";
    }

    void readsSearchAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        try {
            const SearchResultsPage page =
                SearchResultsPage::fromResponse(QJsonDocument::fromJson(body).object(), 1, 20);
            QStringList ids, sources;
            for (const MediaItem &item : page.items)
                ids << item.id();
            for (auto it = page.youSources.cbegin(); it != page.youSources.cend(); ++it)
                sources << it.key() + QLatin1Char('=') + it.value();
            // Sorted so that the comparison does not depend on the order in which the map is
            // walked.
            sources.sort();
            QCOMPARE(QStringList({ids.join(u','), sources.join(u','),
                                  QStringLiteral("%1 %2 %3").arg(page.total).arg(page.page).arg(page.pageSize),
                                  page.availableSorts.join(u','), page.you ? QStringLiteral("you") : QString()})
                         .join(u'|'),
                     summary);
        } catch (const FormatException &) {
            // Reached by a row that expected values, this comparison fails, as its summary is not
            // "fails". A row that expected a failure but was parsed fails at the comparison above.
            QCOMPARE(summary, QStringLiteral("fails"));
        }
    }

    void facetsSuggestionsAndRails()
    {
        LoopbackApi api;
        // Two of four facets survive: the key 9 is not text, and the `rating` range has a text
        // minimum. In `year` the minimum 1990.5 is cut to 1990. In `genre` the option with the
        // value 1 is dropped, and the one without a count keeps an empty optional.
        api.server.enqueue("/search/facets", ScriptedResponse::json(R"({"facets":[)"
            R"({"key":"year","label":"Year","control":"year_range","param":"f_year","options":{"min":1990.5,"max":2024}},)"
            R"({"key":"genre","label":"Genre","control":"multi","multi":true,"param":"f_genre",)"
             R"("options":[{"value":"pop","label":"Pop","count":3},{"value":1},{"value":"rock","label":"Rock"}]},)"
            R"({"key":9},{"key":"rating","options":{"min":"low"}}]})"));
        const QList<SearchFacet> facets = runTask(RemoteSearchFacetsRepository(api.client).fetch("a b&c"));
        QCOMPARE(api.server.requests().last().target, QByteArray("/search/facets?tab=a+b%26c"));
        QCOMPARE(facets.size(), 2);
        // The shape of `options` decides which accessor has data: an object gives a range, a list
        // gives tags, and the other accessor stays empty.
        QCOMPARE(facets.at(0).rangeOptions(), std::optional(SearchFacetRange{1990, 2024}));
        QVERIFY(facets.at(0).tagOptions().isEmpty());
        QVERIFY(!facets.at(1).rangeOptions());
        QCOMPARE(facets.at(1).tagOptions(),
                 QList<SearchFacetTagOption>({{"pop", "Pop", 3}, {"rock", "Rock", std::nullopt}}));

        // An empty id is accepted, as the genre is identified by its slug, but a numeric id drops
        // the entry. The typed text is sent with its leading space, unlike the search query, which
        // is trimmed.
        api.server.enqueue("/search/suggest", ScriptedResponse::json(R"({"suggestions":[)"
            R"({"id":"","kind":"genre","title":"Jazz","suggest_type":"genre","slug":"jazz"},)"
            R"({"id":"al1","kind":"album","title":"Saffron","suggest_type":"album","image":"https://img/s.jpg"},)"
            R"({"id":4}]})"));
        const QList<SuggestItem> suggestions = runTask(RemoteSuggestRepository(api.client).suggest(" Ja zz&"));
        QCOMPARE(api.server.requests().last().target, QByteArray("/search/suggest?q=+Ja+zz%26&limit=8"));
        QCOMPARE(suggestions.size(), 2);
        QCOMPARE(suggestions.at(0).type, SuggestType::genre);
        QCOMPARE(suggestions.at(0).slug, std::optional<QString>("jazz"));
        QCOMPARE(suggestions.at(1).type, SuggestType::media);

        // Three of four rails survive; `bad` goes because its items are an object. The layout
        // decides how entries are read: the same chill object is a chip in `moods` and a catalogue
        // item in `same`, where the kind falls back to song. The unknown layout "carousel" falls
        // back to rail.
        api.server.enqueue("/explore/rails", ScriptedResponse::json(R"({"rails":[)"
            R"({"key":"moods","title":"Moods","layout":"chips","items":[{"slug":"chill","title":"Chill","count":4},{"slug":2}]},)"
            R"({"key":"same","layout":"rail","items":[{"slug":"chill","title":"Chill","count":4}]},)"
            R"({"key":"odd","layout":"carousel","items":[{"id":"m1"}]},)"
            R"({"key":"bad","items":{"id":"x"}}]})"));
        RemoteExploreRepository explore(api.client);
        const QList<Rail> rails = runTask(explore.fetchRails(true));
        QCOMPARE(api.server.requests().last().target, QByteArray("/explore/rails"));
        QCOMPARE(rails.size(), 3);
        QCOMPARE(rails.at(0).chips, QList<RailChipItem>({{"chill", "Chill", 4}}));
        QCOMPARE(rails.at(1).items.size(), 1); // chip objects read as catalogue items
        QCOMPARE(rails.at(1).items.first().kind(), MediaKind::song);
        QCOMPARE(rails.at(2).layout, RailLayout::rail);

        // A single bad rail is skipped, but `rails` itself must be a list or the whole fetch
        // fails.
        api.server.enqueue("/explore/rails", ScriptedResponse::json(R"({"rails":{"key":"x"}})"));
        QVERIFY(failureOf<FormatException>(explore.fetchRails(false)));
    }

    void explorePageJson()
    {
        const ExplorePage empty({}, false);
        // QJsonObject keeps its keys sorted, so hasMore comes before items in the text.
        QCOMPARE(QJsonDocument(empty.toJson()).toJson(QJsonDocument::Compact), QByteArray(R"({"hasMore":false,"items":[]})"));
        QCOMPARE(ExplorePage::fromJson(empty.toJson()), empty);
        // Stricter than the search answer: both fields are required with their exact types, and
        // one entry that is not an object refuses the whole page.
        for (const char *bad : {R"({"items":[]})", R"({"hasMore":true})", R"({"items":{},"hasMore":true})",
                                R"({"items":[3],"hasMore":true})", R"({"items":[],"hasMore":"yes"})",
                                R"({"items":null,"hasMore":true})"}) {
            bool failed = false;
            try {
                ExplorePage::fromJson(QJsonDocument::fromJson(bad).object());
            } catch (const FormatException &) {
                failed = true;
            }
            // The JSON text is the failure message, so a broken case can be told from the others
            // in the loop.
            QVERIFY2(failed, bad);
        }
    }

    void startUpInstallsTheServiceRepositoriesOnce()
    {
        // The installed repository is shared by the whole process, so this holds only while no
        // earlier test has set one.
        QVERIFY(!appSearchResultsRepository());
        SearchResultsRepository own;
        setAppSearchResultsRepository(&own);
        initAppSearchResultsRepository(); // already set: stays
        QCOMPARE(&searchResultsRepositoryOrBuiltIn(), &own);
        // Cleared before `own` goes out of scope, since the setting refers to that local object.
        // With nothing installed, the lookup falls back to a built-in repository.
        setAppSearchResultsRepository(nullptr);
        QVERIFY(&searchResultsRepositoryOrBuiltIn() != &own);
    }
};

QTEST_MAIN(ExploreRepositoriesTest)
#include "tst_explore_repositories.moc"

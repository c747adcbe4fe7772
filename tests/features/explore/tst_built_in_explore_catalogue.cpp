/*
 * Tests the built-in explore catalogue through its search, facet, suggestion and rail
 * repositories, using a fake clock so that no test sits through the real delay. A test that needs
 * a repository first builds a CatalogueFixture, which installs its own AppCache as the global one,
 * and then hands the repository's task to answer(), which moves the clock and returns the result.
 * Expectations are mostly computed from the catalogue itself, with fixed numbers where a size or
 * an order is part of the contract. The slug test calls a plain function and needs no fixture.
 */
#include "core/cache/AppCache.h"
#include "core/data/DemoCatalog.h"
#include "core/sync/OfflineMiss.h"
#include "FakeClock.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/explore/data/BuiltInExploreCatalogue.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "TaskProbe.h"

#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The fake clock drives the built-in waits; the caches are the test's own.
struct CatalogueFixture {
    FakeClock clock;
    AppCache cache;
    ScopedConnectivity connectivity;

    // The global pointer refers to this object's own member, so a fixture must stay where it was
    // built. Two must not overlap either, since the first to be destroyed resets the pointer for
    // both.
    CatalogueFixture() { setAppCache(&cache); }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the cache still exists.
    ~CatalogueFixture() { setAppCache(nullptr); }

    // Runs a repository task to its end. A task that completes without waiting, as with a cached
    // result, returns at once and leaves the clock alone.
    template<typename T>
    T answer(QCoro::Task<T> task)
    {
        TaskProbe<T> probe(std::move(task));
        if (probe.finished())
            return *probe.value();
        // The probe already holds the task here, so a wait it has begun is released by this step.
        // The clock moves by one latency only, so a second built-in wait after it would run into
        // the timeout below.
        clock.advance(built_in_explore::kLatency);
        // Failures are thrown because QVERIFY expands to a bare return, which does not compile in
        // a function that returns T.
        if (!QTest::qWaitFor([&probe] { return probe.finished(); }))
            throw AppException(QStringLiteral("no answer"));
        if (!probe.value())
            throw AppException(probe.error());
        return *probe.value();
    }
};

// Goes through the URI parser, so the tests also cover how query parameters such as tab and sort
// become a filter.
ExploreResultsFilter filterFor(const char *location) { return ExploreResultsFilter::fromUri(QUrl(QString::fromUtf8(location))); }

}

class BuiltInExploreCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void searchWaitsThenPagesTheCatalogue()
    {
        CatalogueFixture f;
        SearchResultsRepository repository;
        const QList<MediaItem> songs = exploreItems(QString(), MediaKind::song);
        // With more than five songs, page 2 of size 5 cannot be empty, so the comparison below has
        // something to compare.
        QVERIFY(songs.size() > 5);
        TaskProbe<SearchResultsPage> probe(repository.search(filterFor("/explore?tab=tracks"), 2, 5));
        // 249 ms and then 1 ms more pin the wait at exactly 250 ms. Events are processed in
        // between so that a task released too early gets the chance to finish and be caught.
        f.clock.advance(std::chrono::milliseconds(249));
        QCoreApplication::processEvents();
        QVERIFY(!probe.finished());
        f.clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(probe.finished());
        const SearchResultsPage &page = *probe.value();
        QCOMPARE(page.total, int(songs.size()));
        // Page numbers start at 1, so page 2 begins at index 5. The total above still counts all
        // songs, not just this page.
        QCOMPARE(page.items, songs.mid(5, 5));
        QCOMPARE(page.availableSorts, ExploreResultsFilter::sorts());

        // A page past the end (offset 98 * 20 = 1960) and a page size of zero both give an empty
        // page, not an error.
        QVERIFY(f.answer(repository.search(filterFor("/explore?tab=tracks"), 99, 20)).items.isEmpty());
        QVERIFY(f.answer(repository.search(filterFor("/explore?tab=tracks"), 1, 0)).items.isEmpty());
        // Artists offer relevance alone, even when the request asks for newest.
        QCOMPARE(f.answer(repository.search(filterFor("/explore?tab=artists&sort=newest"), 1, 20)).availableSorts,
                 QStringList{"relevance"});
    }

    void sortsAndGenreFilter()
    {
        CatalogueFixture f;
        SearchResultsRepository repository;
        const QList<MediaItem> newest = f.answer(repository.search(filterFor("/explore?tab=movies&sort=newest"), 1, 100)).items;
        // A missing year counts as 0, so undated films belong at the end. Equal years may stand in
        // either order.
        for (qsizetype i = 1; i < newest.size(); ++i)
            QVERIFY(newest.at(i - 1).year().value_or(0) >= newest.at(i).year().value_or(0));
        const QList<MediaItem> popular = f.answer(repository.search(filterFor("/explore?tab=movies&sort=popular"), 1, 100)).items;
        for (qsizetype i = 1; i < popular.size(); ++i)
            QVERIFY(popular.at(i - 1).rating().value_or(0) >= popular.at(i).rating().value_or(0));

        const QString genre = *exploreItems(QString(), MediaKind::movie).first().genre();
        ExploreResultsFilter byGenre = filterFor("/explore?tab=movies");
        // Three upper-case letters, such as "DRA" for "Drama", show that the filter ignores case
        // and accepts part of a name.
        byGenre.fGenre = genre.toUpper().left(3);
        for (const MediaItem &item : f.answer(repository.search(byGenre, 1, 100)).items)
            QVERIFY(item.genre()->toLower().contains(genre.toLower().left(3)));
    }

    void youSearchDealsItemsIntoBuckets()
    {
        CatalogueFixture f;
        SearchResultsRepository repository;
        const SearchResultsPage played = f.answer(repository.search(filterFor("/explore?tab=you&f_recency=played"), 1, 500));
        QVERIFY(!played.items.isEmpty());
        QVERIFY(played.you);
        for (const MediaItem &item : played.items) {
            // The bucket reported with the page must agree with the one computed from the id
            // alone.
            QCOMPARE(played.youSources.value(item.id()), QStringLiteral("played"));
            QCOMPARE(built_in_explore::youBucketOf(item.id()), QStringLiteral("played"));
        }
        const SearchResultsPage all = f.answer(repository.search(filterFor("/explore?tab=you"), 1, 8));
        QCOMPARE(all.items.size(), 8);
        QCOMPARE(all.total, int(allCatalogItems().size()));
        // Alternation: the first four come from four different buckets.
        QSet<QString> firstRound;
        for (int i = 0; i < 4; ++i)
            firstRound.insert(all.youSources.value(all.items.at(i).id()));
        // A set drops duplicates, so a size of 4 means no bucket came up twice.
        QCOMPARE(firstRound.size(), 4);
    }

    void facetsPerTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("tracks") << "tracks" << QStringList{"genre", "mood", "year", "language", "artist"};
        QTest::newRow("series") << "series" << QStringList{"genre", "year", "country", "language", "rating"};
        QTest::newRow("you") << "you" << QStringList{"recency"};
        // An unknown tab answers with an empty list instead of failing.
        QTest::newRow("other") << "podcasts" << QStringList{};
    }

    void facetsPerTab()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, keys);
        CatalogueFixture f;
        // The temporary repository lives until the end of this full expression, so it is still
        // there when the task resumes after its wait.
        const QList<SearchFacet> facets = f.answer(SearchFacetsRepository().fetch(tab));
        QStringList got;
        for (const SearchFacet &facet : facets) {
            got << facet.key;
            QCOMPARE(facet.label, facet.key.at(0).toUpper() + facet.key.mid(1));
            if (facet.key == QLatin1String("rating"))
                QCOMPARE(facet.rangeOptions(), std::optional(SearchFacetRange{0, 10}));
            if (facet.key == QLatin1String("genre"))
                QCOMPARE(facet.tagOptions().first().value, built_in_explore::genreCategories().first().slug);
        }
        // Compares order as well as content, so reordering the facets fails here.
        QCOMPARE(got, keys);
    }

    void slugs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        QTest::newRow("spaces") << "  Hip Hop " << "hip-hop";
        // A run of symbols and spaces collapses into one hyphen, and the trailing "!" leaves none
        // behind.
        QTest::newRow("symbols") << "R&B / Soul!" << "r-b-soul";
        QTest::newRow("digits") << "80s Synth" << "80s-synth";
        // A name with no Latin letters or digits yields an empty slug, so a slug cannot be assumed
        // to be non-empty.
        QTest::newRow("non-latin") << "موسیقی" << "";
    }

    void slugs()
    {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(built_in_explore::slugOf(name), slug);
    }

    void suggestionsStopAtEight()
    {
        CatalogueFixture f;
        // The outer spaces and the capital must not stop the query from filling all eight places.
        const QList<SuggestItem> many = f.answer(SuggestRepository().suggest(QStringLiteral(" E ")));
        QCOMPARE(many.size(), 8);
        for (const SuggestItem &item : many)
            QCOMPARE(item.type, SuggestType::media);
        const QString genre = built_in_explore::genreNamesInOrder().first();
        const QList<SuggestItem> genres = f.answer(SuggestRepository().suggest(genre));
        QVERIFY(!genres.isEmpty());
        // Genres come after media in the list, so a matching genre is looked for at the end.
        QCOMPARE(genres.last().type, SuggestType::genre);
        QCOMPARE(genres.last().slug, std::optional(built_in_explore::slugOf(genres.last().title)));
    }

    // The suggestions offer a profile only what its home and results show it.
    void suggestionsFollowTheProfilesMaturity_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("offered");
        QTest::newRow("kids") << "kids" << false;
        QTest::newRow("teen") << "teen" << false;
        QTest::newRow("adult") << "adult" << true;
    }

    void suggestionsFollowTheProfilesMaturity()
    {
        QFETCH(QString, level);
        QFETCH(bool, offered);
        CatalogueFixture f;
        const Profile profile{.id = QStringLiteral("p1"), .name = QStringLiteral("Viewer"), .maturityLevel = level,
                              .isKids = level == QLatin1String("kids")};
        // The capture lives in the lambda object, not in the coroutine frame, so the repository is
        // a named local that outlasts the call.
        const SuggestRepository repository([profile]() -> QCoro::Task<std::optional<Profile>> { co_return profile; });
        const QList<SuggestItem> suggestions = f.answer(repository.suggest(QStringLiteral("neon")));
        QStringList titles;
        for (const SuggestItem &item : suggestions) {
            titles << item.title;
            // Other suggestion types have no catalogue card to check against the profile.
            if (item.type != SuggestType::media)
                continue;
            const auto card = demoCatalogById().constFind(item.id);
            QVERIFY2(card != demoCatalogById().cend(), qPrintable(item.id));
            QVERIFY2(!isBlockedForProfile(*card, profile), qPrintable(item.title));
        }
        // Checked in both directions: the title must be hidden from kids and teen, and must still
        // reach adult, so a filter that blocks everything fails too.
        QCOMPARE(titles.contains(QStringLiteral("Neon Tide")), offered);
    }

    void railsAreCachedInMemoryAndServedOffline()
    {
        CatalogueFixture f;
        ExploreRepository repository;
        f.connectivity.setOnline(false);
        // This has to come before the first successful fetch, because once the rails are cached
        // the offline call succeeds.
        QVERIFY(failureOf<OfflineMiss>(repository.fetchRails(false)));
        f.connectivity.setOnline(true);

        const QList<Rail> guest = f.answer(repository.fetchRails(false));
        QStringList keys;
        for (const Rail &rail : guest)
            keys << rail.key;
        QCOMPARE(keys, QStringList({"trending", "popular_week", "moods", "genres"}));
        QCOMPARE(guest.at(0).items.size(), 10);
        for (const MediaItem &item : guest.at(0).items)
            QVERIFY(!item.id().startsWith('x'));
        QCOMPARE(guest.at(2).chips.size(), 6);
        QVERIFY(f.cache.explore().peek(QStringLiteral("rails#false")));

        f.connectivity.setOnline(false);
        // Uses runTask instead of answer(), so the clock is not advanced for this call.
        QCOMPARE(runTask(repository.fetchRails(false)), guest); // from the cache, offline
        f.connectivity.setOnline(true);
        // The flag is part of the cache key, so this fetch does not reuse the four rails stored
        // under "rails#false".
        QCOMPARE(f.answer(repository.fetchRails(true)).size(), 5);
        repository.invalidateAll();
        QVERIFY(!f.cache.explore().peek(QStringLiteral("rails#false")));
    }
};

// Supplies main() with an application object, which the event waits need. The moc include below is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(BuiltInExploreCatalogueTest)
#include "tst_built_in_explore_catalogue.moc"

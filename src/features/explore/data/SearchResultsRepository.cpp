/*
 * Answers a search with one page of results, from the sample catalogue or from the service. The
 * built-in path filters the catalogue, orders the matches and only then slices out the page, so
 * the total counts the matches of every page; the "You" tab has its own path, which mixes items
 * from several sources. The remote path writes the filter into a query string and hands the answer
 * to SearchResultsPage::fromResponse. One process-wide slot decides which repository callers get.
 */
#include "SearchResultsRepository.h"

#include "base/ProcessServices.h"
#include "core/activity/AppActivity.h"
#include "BuiltInExploreCatalogue.h"
#include "core/data/DemoCatalog.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"
#include "platform/router/Location.h"

#include <algorithm>

namespace zel {
namespace {

ServiceSlot<SearchResultsRepository> &searchResultsSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<SearchResultsRepository>>(); });
}

// The slice of one page; empty for a page before the start or past the end.
template<typename T>
QList<T> builtInPageSlice(const QList<T> &all, int page, int pageSize)
{
    // Pages count from 1, so page 3 of 20 starts at index 40. The product is taken in 64 bits
    // because a large page number would overflow an int. A last page that is not full comes back
    // shorter.
    const qint64 start = (qint64(page) - 1) * pageSize;
    if (pageSize <= 0 || start < 0 || start >= all.size())
        return {};
    return all.mid(start, pageSize);
}

// Without a wanted value every item passes. Otherwise it is a case-blind search within the genre
// text, so "rock" also finds "Indie Rock", and an item without a genre passes only for an empty
// wanted text.
bool genreContains(const MediaItem &item, const std::optional<QString> &wanted)
{
    if (!wanted)
        return true;
    return item.genre().value_or(QString()).toLower().contains(wanted->toLower());
}

// The sample "You" tab: matching items dealt into their source buckets, then taken in
// turn from each bucket that takes part.
SearchResultsPage builtInYouSearch(const ExploreResultsFilter &filter, int page, int pageSize)
{
    // An empty query is contained in every title, so it matches the whole catalogue.
    const QString query = filter.q.trimmed().toLower();
    const QStringList bucketNames = ExploreResultsFilter::recencyValues();
    QList<QList<MediaItem>> buckets(bucketNames.size());
    for (const MediaItem &item : allCatalogItems()) {
        if (item.title().toLower().contains(query) || item.subtitle().toLower().contains(query))
            buckets[bucketNames.indexOf(built_in_explore::youBucketOf(item.id()))].append(item);
    }
    // Holds the indexes of the buckets that take part: all of them without a recency filter, else
    // the one it names. A name that matches no bucket leaves this empty, and the result is then
    // empty too.
    QList<int> taking;
    for (int b = 0; b < bucketNames.size(); ++b) {
        if (!filter.fRecency || *filter.fRecency == bucketNames.at(b))
            taking.append(b);
    }
    SearchResultsPage result;
    QList<MediaItem> merged;
    // Each round takes the item at the same depth from every bucket. Buckets of A1 A2, B1 and C1
    // C2 C3 merge to A1 B1 C1 A2 C2 C3, and the round after that finds nothing and ends the loop.
    for (qsizetype round = 0;; ++round) {
        bool any = false;
        for (const int b : taking) {
            if (round >= buckets.at(b).size())
                continue;
            // Set before the duplicate test, so a round that holds nothing but repeated items does
            // not end the merge early.
            any = true;
            const MediaItem &item = buckets.at(b).at(round);
            if (result.youSources.contains(item.id()))
                continue;
            // The map doubles as the set of ids already taken. It covers all merged items, not
            // just those of the page returned.
            result.youSources.insert(item.id(), bucketNames.at(b));
            merged.append(item);
        }
        if (!any)
            break;
    }
    result.items = builtInPageSlice(merged, page, pageSize);
    result.total = int(merged.size());
    result.page = page;
    result.pageSize = pageSize;
    result.you = YouSections{};
    return result;
}

}

SearchResultsPage searchBuiltInCatalogue(const ExploreResultsFilter &filter, int page, int pageSize)
{
    if (filter.tab == QLatin1String("you"))
        return builtInYouSearch(filter, page, pageSize);
    QList<MediaItem> found;
    for (const MediaItem &item : exploreItems(filter.q, built_in_explore::kindOfTab(filter.tab))) {
        // Genre and mood are both looked up in the item's genre text, so with both set it must
        // contain both.
        if (genreContains(item, filter.fGenre) && genreContains(item, filter.fMood))
            found.append(item);
    }
    const QStringList sorts = built_in_explore::sortsForTab(filter.tab);
    // A sort the tab does not offer counts as "relevance", which keeps the order exploreItems
    // gave.
    const QString sort = filter.sort && sorts.contains(*filter.sort) ? *filter.sort : QStringLiteral("relevance");
    if (sort == QLatin1String("popular") || sort == QLatin1String("most_viewed")) {
        // The sort is stable so that equal items keep their order and pages do not shift between
        // calls. An item without a rating counts as 0: ratings 7, none, 9 become 9, 7, none.
        std::stable_sort(found.begin(), found.end(), [](const MediaItem &a, const MediaItem &b) {
            return a.rating().value_or(0) > b.rating().value_or(0);
        });
    } else if (sort == QLatin1String("newest")) {
        std::stable_sort(found.begin(), found.end(),
                         [](const MediaItem &a, const MediaItem &b) { return a.year().value_or(0) > b.year().value_or(0); });
    }
    SearchResultsPage result;
    result.items = builtInPageSlice(found, page, pageSize);
    result.total = int(found.size());
    result.page = page;
    result.pageSize = pageSize;
    result.availableSorts = sorts;
    return result;
}

// The filter is taken by value because the coroutine uses it after the wait, when a caller's
// object could be gone.
QCoro::Task<SearchResultsPage> SearchResultsRepository::search(ExploreResultsFilter filter, int page, int pageSize) const
{
    QCoro::Task<void> wait = AppActivity::sampleRoundTrip(built_in_explore::kLatency);
    co_await std::move(wait);
    co_return searchBuiltInCatalogue(filter, page, pageSize);
}

QString RemoteSearchResultsRepository::searchPath(const ExploreResultsFilter &filter, int page, int pageSize)
{
    QueryItems query{{QStringLiteral("tab"), filter.tab}};
    // Absent and empty values are left out of the path. A query of white space alone is trimmed to
    // nothing and so sends no "q".
    const auto add = [&query](const char *name, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            query.append({QString::fromLatin1(name), *value});
    };
    add("q", filter.q.trimmed());
    add("sort", filter.sort);
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("page_size"), QString::number(pageSize)});
    add("f_genre", filter.fGenre);
    add("f_mood", filter.fMood);
    add("f_country", filter.fCountry);
    add("f_artist", filter.fArtist);
    add("f_year", filter.fYear);
    add("f_rating_min", filter.fRatingMin);
    add("f_rating_max", filter.fRatingMax);
    add("f_language", filter.fLanguage);
    add("f_recency", filter.fRecency);
    return QStringLiteral("/search?") + encodeQuery(query);
}

QCoro::Task<SearchResultsPage> RemoteSearchResultsRepository::search(ExploreResultsFilter filter, int page,
                                                                     int pageSize) const
{
    QCoro::Task<QJsonObject> request = m_client.get(searchPath(filter, page, pageSize), true, kTimeout);
    const QJsonObject response = co_await std::move(request);
    // The requested page and size go along as fallbacks for absent "meta" counts, and the size
    // also caps the items.
    co_return SearchResultsPage::fromResponse(response, page, pageSize);
}

SearchResultsRepository *appSearchResultsRepository() { return searchResultsSlot().get(); }

SearchResultsRepository &searchResultsRepositoryOrBuiltIn()
{
    return searchResultsSlot().orElse(ProcessServices::get([] { return std::make_unique<SearchResultsRepository>(); }));
}

void initAppSearchResultsRepository()
{
    // The remote repository keeps a reference to the app's ApiClient, so that client must outlive
    // it.
    searchResultsSlot().fillOnce([] { return std::make_unique<RemoteSearchResultsRepository>(appApiClient()); });
}

void setAppSearchResultsRepository(SearchResultsRepository *repository) { searchResultsSlot().set(repository); }

}

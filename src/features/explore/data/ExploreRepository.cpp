/*
 * Supplies the rails of the explore page, either built from the sample catalogue or requested from
 * the service. Callers go through exploreRepositoryOrBuiltIn, which prefers the repository
 * installed in the process-wide slot. The built-in path checks connectivity, then asks the explore
 * cache, whose loader waits the simulated latency and builds the rails. The remote path sends a
 * request and decodes the answer without that cache.
 */
#include "ExploreRepository.h"

#include "base/ProcessServices.h"
#include "core/activity/AppActivity.h"
#include "BuiltInExploreCatalogue.h"
#include "core/cache/AppCache.h"
#include "core/data/DemoCatalog.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/network/ApiClient.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/OfflineMiss.h"
#include "core/utils/ServiceSlot.h"

#include <algorithm>

namespace zel {
namespace {

ServiceSlot<ExploreRepository> &exploreSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<ExploreRepository>>(); });
}

// Filler items are told apart only by an id starting with a lower-case "x"; they stay out of the
// trending and popular rails.
bool isFillerItem(const MediaItem &item) { return item.id().startsWith(u'x'); }

// Only the title is localized; the slug stays the same in every language, so it can serve as an
// identifier.
QList<RailChipItem> chipsOf(const QList<GenreCategory> &genres)
{
    QList<RailChipItem> chips;
    for (const GenreCategory &genre : genres)
        chips.append({genre.slug, localizedGenre(genre.name, appLocalizations()), genre.count});
    return chips;
}

QList<Rail> builtInRails(bool signedIn)
{
    QList<MediaItem> curated;
    for (const MediaItem &item : allCatalogItems()) {
        if (!isFillerItem(item))
            curated.append(item);
    }
    QList<MediaItem> popular = curated;
    // Unrated items count as -1 and so fall behind an item rated 0. Equal ratings go by title, and
    // the stable sort leaves full ties in catalogue order.
    std::stable_sort(popular.begin(), popular.end(), [](const MediaItem &a, const MediaItem &b) {
        const double ra = a.rating().value_or(-1);
        const double rb = b.rating().value_or(-1);
        return ra != rb ? ra > rb : a.title() < b.title();
    });

    QList<RailChipItem> moods;
    for (const SearchFacetTagOption &mood : built_in_explore::moodOptions())
        moods.append({mood.value, mood.label, mood.count.value_or(0)});

    // Each rail fills either items or chips and leaves the other list empty, as its layout
    // requires. mid() returns what there is when fewer than ten items or six genres exist.
    QList<Rail> rails{
        {QStringLiteral("trending"), samplePhrase("Trending Now", "پرطرفدار این روزها"), RailLayout::rail,
         curated.mid(0, 10), {}},
        {QStringLiteral("popular_week"), samplePhrase("Popular This Week", "محبوب این هفته"), RailLayout::ranked,
         popular.mid(0, 10), {}},
        {QStringLiteral("moods"), samplePhrase("Moods", "حال‌وهوا"), RailLayout::chips, {}, moods},
        {QStringLiteral("genres"), samplePhrase("Genres", "ژانرها"), RailLayout::chips, {},
         chipsOf(built_in_explore::genreCategories().mid(0, 6))},
    };
    // This extra rail is why the result depends on signedIn and why fetchRails keeps a separate
    // cache key for each value.
    if (signedIn) {
        QList<MediaItem> history;
        for (const HistoryEntry &entry : demoHomeFeed().history())
            history.append(entry.item());
        rails.append({QStringLiteral("recently_viewed"), samplePhrase("Continue Watching", "ادامه تماشا"), RailLayout::list,
                      history, {}});
    }
    return rails;
}

// The std::any must hold exactly QList<Rail>, the type fetchRails asks for; another type would
// send it to its rebuild branch.
QCoro::Task<std::any> loadBuiltInRails(bool signedIn)
{
    QCoro::Task<void> wait = AppActivity::sampleRoundTrip(built_in_explore::kLatency);
    co_await std::move(wait);
    co_return std::any(builtInRails(signedIn));
}

}

QCoro::Task<QList<Rail>> ExploreRepository::fetchRails(bool signedIn) const
{
    const QString key = QStringLiteral("rails#") + (signedIn ? QStringLiteral("true") : QStringLiteral("false"));
    AppCache::Cache &cache = appCache().explore();
    // Being offline matters only when this key has no entry: rails cached for a signed-out viewer
    // do not help a signed-in one, whose key is "rails#true".
    if (!demoConnectivity().online() && !cache.peek(key))
        throw OfflineMiss();
    QCoro::Task<std::any> read = cache.get(key, [signedIn] { return loadBuiltInRails(signedIn); });
    const std::any value = co_await std::move(read);
    // The pointer form of any_cast answers null on a type mismatch instead of throwing.
    if (const auto *rails = std::any_cast<QList<Rail>>(&value))
        co_return *rails;
    co_return builtInRails(signedIn); // an entry of another type under the key: build afresh
}

void ExploreRepository::invalidateAll() const { appCache().explore().clear(); }

// The sign-in flag is left unnamed because the request does not use it.
QCoro::Task<QList<Rail>> RemoteExploreRepository::fetchRails(bool) const
{
    QCoro::Task<QJsonObject> request = m_client.get(QStringLiteral("/explore/rails"));
    const QJsonObject response = co_await std::move(request);
    co_return Rail::listFromResponse(response);
}

ExploreRepository &exploreRepositoryOrBuiltIn()
{
    return exploreSlot().orElse(ProcessServices::get([] { return std::make_unique<ExploreRepository>(); }));
}

void initAppExploreRepository()
{
    // The client is looked up inside the factory, so appApiClient() is not called until the
    // factory runs.
    exploreSlot().fillOnce([] { return std::make_unique<RemoteExploreRepository>(appApiClient()); });
}

void setAppExploreRepository(ExploreRepository *repository) { exploreSlot().set(repository); }

}

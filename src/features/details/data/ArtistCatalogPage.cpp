/*
 * Builds one page of an artist's catalogue, either from the service's JSON or by filtering,
 * sorting and slicing a list held in memory. Both ways fill the same struct, whose page count and
 * overall count are then derived from the total and the per-type counts. The type names serve as
 * the JSON keys of those counts, so renaming one changes what is read.
 */
#include "ArtistCatalogPage.h"

#include "core/models/JsonFields.h"
#include "features/home/data/CatalogueItemMapper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zel {
namespace {

// The types that a local page counts; "all" is left out because it is the sum of the others.
constexpr std::array kCountedCatalogTypes{ArtistCatalogType::track, ArtistCatalogType::album, ArtistCatalogType::movie,
                                          ArtistCatalogType::series};
// Used for reading, where a count sent under "all" is stored as well; allCount() skips it later.
constexpr std::array kAllCatalogTypes{ArtistCatalogType::all, ArtistCatalogType::track, ArtistCatalogType::album,
                                      ArtistCatalogType::movie, ArtistCatalogType::series};

// Undated items go last in both date orders.
qint64 releaseKey(const MediaItem &item, bool newestFirst)
{
    if (item.releasedAt())
        return item.releasedAt()->toMSecsSinceEpoch();
    // Newest sorts by descending key, so the smallest value lands last; oldest sorts ascending, so
    // the largest does.
    return newestFirst ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

}

QString artistCatalogTypeName(ArtistCatalogType type)
{
    switch (type) {
    case ArtistCatalogType::all: return QStringLiteral("all");
    case ArtistCatalogType::track: return QStringLiteral("track");
    case ArtistCatalogType::album: return QStringLiteral("album");
    case ArtistCatalogType::movie: return QStringLiteral("movie");
    case ArtistCatalogType::series: return QStringLiteral("series");
    }
    return {};
}

QString artistCatalogSortName(ArtistCatalogSort sort)
{
    switch (sort) {
    case ArtistCatalogSort::popular: return QStringLiteral("popular");
    case ArtistCatalogSort::newest: return QStringLiteral("newest");
    case ArtistCatalogSort::oldest: return QStringLiteral("oldest");
    case ArtistCatalogSort::title: return QStringLiteral("title");
    }
    return {};
}

bool artistCatalogTypeMatches(ArtistCatalogType type, const MediaItem &item)
{
    switch (type) {
    case ArtistCatalogType::all: return true;
    case ArtistCatalogType::track: return item.kind() == MediaKind::song;
    case ArtistCatalogType::album: return item.kind() == MediaKind::album;
    case ArtistCatalogType::movie: return item.kind() == MediaKind::movie;
    case ArtistCatalogType::series: return item.kind() == MediaKind::series;
    }
    return false;
}

int ArtistCatalogPage::pageCount() const
{
    if (total <= 0 || pageSize <= 0)
        return 1;
    // Rounds up: 49 titles at 24 a page give (49 + 23) / 24 = 3. The sum is made in 64 bits
    // because a total near the int limit would overflow.
    return int((qint64(total) + pageSize - 1) / pageSize);
}

int ArtistCatalogPage::allCount() const
{
    // A server's own "all" beside the per-type counts would count every title twice.
    qint64 sum = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() != ArtistCatalogType::all)
            sum += it.value();
    }
    // Counts from the service are stored as read, so their sum may be negative or larger than an
    // int.
    return int(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max()));
}

ArtistCatalogPage ArtistCatalogPage::fromJson(const QJsonObject &json)
{
    ArtistCatalogPage page;
    page.items = mediaItemListFromJson(json.value(QLatin1StringView("items")));
    page.page = json::lenientTruncatedInt(json, QLatin1StringView("page")).value_or(1);
    page.pageSize = json::lenientTruncatedInt(json, QLatin1StringView("page_size")).value_or(kDefaultPageSize);
    page.total = json::lenientTruncatedInt(json, QLatin1StringView("total")).value_or(0);
    const QJsonObject counts = json.value(QLatin1StringView("counts")).toObject();
    for (const ArtistCatalogType type : kAllCatalogTypes) {
        // Keeps the bytes alive while the view made from them below is in use; a view over a
        // temporary would dangle.
        const QByteArray name = artistCatalogTypeName(type).toLatin1();
        // A type without a readable count gets no entry, which differs from a stored 0.
        if (const auto count = json::lenientTruncatedInt(counts, QLatin1StringView(name)))
            page.counts.insert(type, *count);
    }
    return page;
}

ArtistCatalogPage pageArtistCatalog(const QList<MediaItem> &items, int page, int pageSize, ArtistCatalogSort sort,
                                    ArtistCatalogType type)
{
    ArtistCatalogPage result;
    result.page = page;
    result.pageSize = pageSize;
    // Counts run over the whole list before the type filter, so they stay the same whichever type
    // is selected.
    for (const ArtistCatalogType counted : kCountedCatalogTypes) {
        const auto count = std::count_if(items.cbegin(), items.cend(),
                                         [counted](const MediaItem &item) { return artistCatalogTypeMatches(counted, item); });
        if (count > 0)
            result.counts.insert(counted, int(count));
    }
    QList<MediaItem> selected;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(selected),
                 [type](const MediaItem &item) { return artistCatalogTypeMatches(type, item); });
    const auto order = [sort](const MediaItem &a, const MediaItem &b) {
        switch (sort) {
        // A title without a view count ranks as if it had 0 views.
        case ArtistCatalogSort::popular: return a.views().value_or(0) > b.views().value_or(0);
        case ArtistCatalogSort::newest: return releaseKey(a, true) > releaseKey(b, true);
        case ArtistCatalogSort::oldest: return releaseKey(a, false) < releaseKey(b, false);
        // Compares character codes, not language rules: "Zoo" comes before "apple".
        case ArtistCatalogSort::title: return a.title() < b.title();
        }
        return false;
    };
    // Stable, so titles that compare equal keep their catalogue order and do not move between
    // pages from one call to the next.
    std::stable_sort(selected.begin(), selected.end(), order);
    // Set before the page is checked, so a page out of range still reports the full total beside
    // its empty list.
    result.total = int(selected.size());
    if (page < 1 || pageSize < 1)
        return result;
    // Page 3 at 24 a page starts at index 48. The 64-bit product keeps a very large page number
    // from overflowing; such a page then starts past the end and stays empty.
    const qint64 first = (qint64(page) - 1) * pageSize;
    if (first < selected.size())
        result.items = selected.mid(first, pageSize);
    return result;
}

}

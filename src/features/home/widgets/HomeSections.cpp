/*
 * Maps the home section ids the client knows to a title in English or Persian and to the filter of
 * the search that "See All" opens. Both public functions look the id up in one constant table. An
 * unknown id isn't an error: the title falls back to the server's and the tab to the first item's
 * kind.
 */
#include "HomeSections.h"

#include "l10n/AppLocalizations.h"

#include <array>

namespace zel {
namespace {

// A section the client knows. A null tab means the tab of the first item's kind.
struct KnownHomeSection {
    const char *id = nullptr;
    const char *english = nullptr;
    // Holds UTF-8, so it must be read with fromUtf8(), unlike the tab, sort and country, which are
    // read as Latin-1.
    const char *persian = nullptr;
    const char *tab = nullptr;
    // Null leaves the filter's sort unset; a null country does the same for fCountry.
    const char *sort = nullptr;
    const char *country = nullptr;
};

// A new row needs the 10 raised too; a size above the number of rows would add entries with a null
// id.
constexpr std::array<KnownHomeSection, 10> kKnownHomeSections{{
    {"latest_tracks", "Latest Tracks", "آخرین آهنگ‌ها", "tracks", "newest", nullptr},
    {"latest_albums", "Latest Albums", "آخرین آلبوم‌ها", "albums", "newest", nullptr},
    {"iranian_series", "Iranian TV Series", "سریال‌های ایرانی", "series", "updated", "iran"},
    {"iranian_movies", "Iranian Movies", "فیلم‌های ایرانی", nullptr, nullptr, "iran"},
    {"foreign_series", "Foreign TV Series", "سریال‌های خارجی", "series", "updated", "foreign"},
    {"foreign_movies", "Foreign Movies", "فیلم‌های خارجی", "movies", nullptr, "foreign"},
    {"weekly_most_viewed", "Most Viewed This Week", "پربازدیدترین این هفته", "movies", "weekly_views", nullptr},
    {"imdb_top250", "IMDb Top 250", "IMDb Top 250", "movies", "imdb_rank", nullptr},
    {"trending_movies_series", "Trending Movies & TV Series", "فیلم‌ها و سریال‌های پرطرفدار", "movies", "engagement",
     nullptr},
    {"trending_music", "Trending Music", "موسیقی پرطرفدار", "tracks", "engagement", nullptr},
}};

// The match is exact, case included. The result points into the constant table, so it stays valid,
// and is null for an unknown id.
const KnownHomeSection *knownHomeSection(const QString &id)
{
    for (const KnownHomeSection &section : kKnownHomeSections) {
        if (id == QLatin1String(section.id))
            return &section;
    }
    return nullptr;
}

QString homeKindTab(MediaKind kind)
{
    switch (kind) {
    case MediaKind::song: return QStringLiteral("tracks");
    case MediaKind::album: return QStringLiteral("albums");
    case MediaKind::movie: return QStringLiteral("movies");
    case MediaKind::series: return QStringLiteral("series");
    case MediaKind::artist: return QStringLiteral("artists");
    case MediaKind::podcast: return QStringLiteral("podcasts");
    }
    return QStringLiteral("tracks");
}

std::optional<QString> optionalLatin(const char *text)
{
    return text ? std::optional(QString::fromLatin1(text)) : std::nullopt;
}

}

ExploreResultsFilter seeAllFilterForSection(const QString &sectionId, MediaKind firstItemKind)
{
    const KnownHomeSection *known = knownHomeSection(sectionId);
    ExploreResultsFilter filter;
    filter.tabExplicit = true;
    // "iranian_movies" is known but has no tab: a first item that is a series opens "series", a
    // movie "movies", both with the country "iran".
    filter.tab = known && known->tab ? QString::fromLatin1(known->tab) : homeKindTab(firstItemKind);
    if (known) {
        filter.sort = optionalLatin(known->sort);
        filter.fCountry = optionalLatin(known->country);
    }
    return filter;
}

QString localizedHomeSectionTitle(const AppLocalizations &l10n, const QString &sectionId, const QString &serverTitle)
{
    const KnownHomeSection *known = knownHomeSection(sectionId);
    if (!known)
        return serverTitle;
    return QString::fromUtf8(l10n.isPersian() ? known->persian : known->english);
}

}

/*
 * Derives tabs, sorts, genres and "You" buckets for the built-in repositories from the sample
 * catalogue and a few fixed tables. The genre functions walk allCatalogItems() again on each call
 * and keep no state, while the tab table and the bucket names are built once on first use. Genre
 * slugs come from slugOf, so the same name gives the same slug wherever it is computed.
 */
#include "BuiltInExploreCatalogue.h"

#include "core/data/DemoCatalog.h"
#include "core/navigation/ExploreResultsFilter.h"
#include "core/utils/StableHash.h"

#include <QHash>
#include <algorithm>

namespace zel::built_in_explore {

std::optional<MediaKind> kindOfTab(const QString &tab)
{
    static const QHash<QString, MediaKind> kinds{
        {QStringLiteral("tracks"), MediaKind::song},     {QStringLiteral("albums"), MediaKind::album},
        {QStringLiteral("movies"), MediaKind::movie},    {QStringLiteral("series"), MediaKind::series},
        {QStringLiteral("artists"), MediaKind::artist},  {QStringLiteral("podcasts"), MediaKind::podcast},
    };
    const auto found = kinds.constFind(tab);
    return found == kinds.constEnd() ? std::nullopt : std::optional(*found);
}

QStringList sortsForTab(const QString &tab)
{
    // A tab name that is not listed here, even an unknown one, gets the full set of sorts.
    if (tab == QLatin1String("artists") || tab == QLatin1String("podcasts") || tab == QLatin1String("you"))
        return {QStringLiteral("relevance")};
    return ExploreResultsFilter::sorts();
}

// A separator is only remembered, and written when the next kept character arrives. "Sci-Fi &
// Fantasy" becomes "sci-fi-fantasy": the three characters " & " leave one dash, and a trailing run
// leaves none. A name without any a-z or 0-9 gives an empty slug.
QString slugOf(const QString &name)
{
    QString slug;
    bool pendingDash = false;
    for (const QChar c : name.trimmed().toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (pendingDash && !slug.isEmpty())
                slug.append(u'-');
            pendingDash = false;
            slug.append(c);
        } else {
            pendingDash = true;
        }
    }
    return slug;
}

QStringList genreNamesInOrder()
{
    QStringList names;
    for (const MediaItem &item : allCatalogItems()) {
        // Items without a genre are skipped; the contains check keeps only the first appearance,
        // which preserves catalogue order.
        if (item.genre() && !names.contains(*item.genre()))
            names.append(*item.genre());
    }
    return names;
}

QList<GenreCategory> genreCategories()
{
    QHash<QString, int> counts;
    for (const MediaItem &item : allCatalogItems()) {
        if (item.genre())
            ++counts[*item.genre()];
    }
    QList<GenreCategory> categories;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        categories.append({it.key(), slugOf(it.key()), it.value()});
    // QHash iterates in no fixed order, so the sort alone decides the result. Names are unique as
    // hash keys, which makes the tie-break complete: counts of 7, 4 and 4 put the 7 first, then
    // the two others alphabetically.
    std::sort(categories.begin(), categories.end(), [](const GenreCategory &a, const GenreCategory &b) {
        return a.count != b.count ? a.count > b.count : a.name < b.name;
    });
    return categories;
}

QString youBucketOf(const QString &itemId)
{
    static const QStringList buckets = ExploreResultsFilter::recencyValues();
    // The hash is never negative; unsigned arithmetic keeps the bucket in range anyway.
    return buckets.at(int(quint64(stableStringHash(itemId)) % 4U));
}

// The counts are fixed figures, not tallied from the catalogue as the genre counts are.
QList<SearchFacetTagOption> moodOptions()
{
    return {
        {QStringLiteral("chill"), QStringLiteral("Chill"), 24},
        {QStringLiteral("energetic"), QStringLiteral("Energetic"), 19},
        {QStringLiteral("romantic"), QStringLiteral("Romantic"), 15},
        {QStringLiteral("dramatic"), QStringLiteral("Dramatic"), 11},
        {QStringLiteral("workout"), QStringLiteral("Workout"), 8},
        {QStringLiteral("focus"), QStringLiteral("Focus"), 6},
    };
}

}

/*
 * Converts a section's kind filter and sort order to and from its location, and applies them to a
 * list of rows. Reading tolerates unknown values by falling back to the defaults, while writing
 * leaves the defaults out, so an unfiltered section has a plain location.
 */
#include "LibraryViewOptions.h"

#include <algorithm>

namespace zel {
namespace {

// Fixes the order in which kindsIn returns kinds. A kind missing from this table would never be
// returned, even with rows of that kind present.
constexpr MediaKind kAllKinds[] = {MediaKind::song,   MediaKind::album,   MediaKind::movie,
                                   MediaKind::series, MediaKind::podcast, MediaKind::artist};

// Scans to the end without stopping at a match, so for "sort=title&sort=recent" the result is
// "recent". The result is empty when the name does not occur.
QString lastQueryValue(const QueryItems &query, QLatin1StringView name)
{
    QString value;
    for (const auto &[key, itemValue] : query) {
        if (key == name)
            value = itemValue;
    }
    return value;
}

}

QString librarySortName(LibrarySort sort)
{
    return sort == LibrarySort::title ? QStringLiteral("title") : QStringLiteral("recent");
}

LibraryViewOptions LibraryViewOptions::fromQuery(const QueryItems &query)
{
    const QString kindName = lastQueryValue(query, QLatin1StringView("kind"));
    return {
        .kind = kindName.isEmpty() ? std::nullopt : mediaKindFromName(kindName),
        .sort = lastQueryValue(query, QLatin1StringView("sort")) == QLatin1String("title") ? LibrarySort::title
                                                                                          : LibrarySort::recent,
    };
}

QueryItems LibraryViewOptions::toQuery() const
{
    QueryItems query;
    if (kind)
        query.append({QStringLiteral("kind"), mediaKindName(*kind)});
    if (sort != LibrarySort::recent)
        query.append({QStringLiteral("sort"), librarySortName(sort)});
    return query;
}

QString LibraryViewOptions::locationFor(const QString &section) const
{
    return locationText(withQuery(QUrl(QStringLiteral("/library/") + section), toQuery()));
}

QList<LibraryEntry> LibraryViewOptions::apply(const QList<LibraryEntry> &entries) const
{
    QList<LibraryEntry> shown;
    for (const LibraryEntry &entry : entries) {
        if (!kind || entry.kind == *kind)
            shown << entry;
    }
    // Only title order needs work, because the filtered rows are already in arrival order. The
    // stable sort keeps that order for titles equal after lower-casing, such as "Alpha" and
    // "alpha".
    if (sort == LibrarySort::title) {
        std::stable_sort(shown.begin(), shown.end(), [](const LibraryEntry &a, const LibraryEntry &b) {
            // QString's operator compares by character code and not by locale, so "école" sorts
            // after "zoo".
            return a.title.toLower() < b.title.toLower();
        });
    }
    return shown;
}

QList<MediaKind> LibraryViewOptions::kindsIn(const QList<LibraryEntry> &entries)
{
    QList<MediaKind> kinds;
    // Looping over the table instead of the rows gives each kind at most once and in a fixed
    // order, however the rows are arranged.
    for (const MediaKind kind : kAllKinds) {
        if (std::any_of(entries.cbegin(), entries.cend(), [kind](const LibraryEntry &entry) { return entry.kind == kind; }))
            kinds << kind;
    }
    return kinds;
}

}

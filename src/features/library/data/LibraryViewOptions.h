#pragma once

#include "core/library/LibraryEntry.h"
#include "platform/router/Location.h"

#include <QList>
#include <optional>

namespace zel {

// The order of a library list: as it arrives, or by title.
enum class LibrarySort { recent, title };
QString librarySortName(LibrarySort sort);

// The kind filter and order of a library section. They travel in the section's
// location ("kind", "sort"), so a filter survives a rebuild and the back button.
struct LibraryViewOptions {
    std::optional<MediaKind> kind; // all kinds when absent
    LibrarySort sort = LibrarySort::recent;

    // "kind" names a kind exactly (anything else: all kinds); "sort" is title only when
    // it is exactly "title". A repeated parameter counts with its last value.
    static LibraryViewOptions fromQuery(const QueryItems &query);
    // "kind" when a kind is set, then "sort" when it is not recent.
    QueryItems toQuery() const;
    // "/library/" + the segment, with the query when there is one.
    QString locationFor(const QString &section) const;

    LibraryViewOptions withKind(std::optional<MediaKind> newKind) const { return {newKind, sort}; }
    LibraryViewOptions withSort(LibrarySort newSort) const { return {kind, newSort}; }

    // The entries of the kind, in arrival order or stably sorted by lower-cased title.
    QList<LibraryEntry> apply(const QList<LibraryEntry> &entries) const;
    // The kinds among the entries, each once, in the order of MediaKind.
    static QList<MediaKind> kindsIn(const QList<LibraryEntry> &entries);

    bool operator==(const LibraryViewOptions &) const = default;
};

}

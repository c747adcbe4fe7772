#pragma once

#include "core/models/MediaItem.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

namespace zel {

// Marks that a search answer carried the "You" tab's per-source summary.
struct YouSections {
    bool operator==(const YouSections &) const = default;
};

// One page of search results.
struct SearchResultsPage {
    QList<MediaItem> items;
    int total = 0;
    int page = 1;
    int pageSize = 0;
    QStringList availableSorts{QStringLiteral("relevance")};
    std::optional<YouSections> you;
    // Item id → its "You" source ("recent", "saved", "played", "recommended").
    QHash<QString, QString> youSources;

    // Reads a GET "/search" answer. An item element that does not read (or whose "id"
    // and "you_source" are not both text when one is) is dropped on its own; a badly
    // typed "meta" key throws FormatException. Absent counts fall back to the number of
    // items and the requested page and page size.
    static SearchResultsPage fromResponse(const QJsonObject &json, int requestedPage, int requestedPageSize);
};

}

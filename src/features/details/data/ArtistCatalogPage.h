#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <optional>

namespace zel {

// Which of an artist's titles a catalogue page lists. The wire name is the value's name.
enum class ArtistCatalogType { all, track, album, movie, series };
enum class ArtistCatalogSort { popular, newest, oldest, title };

QString artistCatalogTypeName(ArtistCatalogType type);
QString artistCatalogSortName(ArtistCatalogSort sort);
bool artistCatalogTypeMatches(ArtistCatalogType type, const MediaItem &item);

// One page of an artist's catalogue, with the per-type counts of the whole catalogue.
struct ArtistCatalogPage {
    static constexpr int kDefaultPageSize = 24;

    QList<MediaItem> items;
    int page = 1;
    int pageSize = kDefaultPageSize;
    int total = 0; // items of the selected type over all pages
    QMap<ArtistCatalogType, int> counts;

    // 1 when total or page size is not positive.
    int pageCount() const;
    // The sum of the per-type counts.
    int allCount() const;

    // The service's page. Missing or non-numeric numbers take their defaults; throws
    // FormatException where the item list reader does.
    static ArtistCatalogPage fromJson(const QJsonObject &json);
    bool operator==(const ArtistCatalogPage &) const = default;
};

// Filters, sorts and pages a catalogue held in memory. A page below 1 is empty.
ArtistCatalogPage pageArtistCatalog(const QList<MediaItem> &items, int page, int pageSize, ArtistCatalogSort sort,
                                    ArtistCatalogType type);

}

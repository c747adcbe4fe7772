#pragma once

#include "core/navigation/ExploreResultsFilter.h"

#include <QWidget>
#include <functional>

namespace zel {

struct ExploreFacetBarTokens {
    static constexpr int gap = 8;
};

// The label of a facet key ("genre", "mood", "country", "language", "artist", "year",
// "rating"); the key itself for any other.
QString exploreFacetLabel(const QString &key);

// One removable chip per facet in use, in a fixed order, then "Clear all". Tapping a
// chip opens the filter sheet; removing one or clearing hands the changed filter on.
class ExploreFacetBar : public QWidget {
    Q_OBJECT
public:
    using Apply = std::function<void(const ExploreResultsFilter &)>;

    ExploreFacetBar(const ExploreResultsFilter &filter, Apply onApply, std::function<void()> onOpenSheet,
                    QWidget *parent = nullptr);

    // The filter without genre, mood, country, artist, year, rating and language; the
    // tab, query, sort and recency stay.
    static ExploreResultsFilter clearAllFacets(const ExploreResultsFilter &filter);
    // The value a facet's chip shows (the rating as "7.5+", "≤8" or "6-8").
    static QString chipValue(const ExploreResultsFilter &filter, const QString &key);
};

}

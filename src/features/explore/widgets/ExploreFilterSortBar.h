#pragma once

#include "core/settings/SettingsEnums.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

struct ExploreFilterSortBarTokens {
    static constexpr int filtersMaxWidth = 160;
    static constexpr int sortMaxWidth = 220;
    static constexpr int gap = 8;
    static constexpr qreal filterGlyph = 16;
    static constexpr int contentGap = 6;
    static constexpr qreal labelSize = 15;
    static constexpr int badgeMinSide = 20;
    static constexpr int badgePadding = 6;
    static constexpr qreal badgeTextSize = 12;
};

// The toolbar of the results: the Filters button with a count of the facets in use, the
// sort selector and the cards/rows switch, each shown only when asked for. Empty when
// none is.
class ExploreFilterSortBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool filtersShown = false;
        int activeFacetCount = 0;
        std::function<void()> onFilters;
        bool sortShown = false;
        QStringList offeredSorts;
        QString currentSort;
        std::function<void(const QString &)> onSort;
        std::optional<ExploreLayout> layout;
        std::function<void(ExploreLayout)> onLayout;
    };

    explicit ExploreFilterSortBar(Options options, QWidget *parent = nullptr);

    bool isEmpty() const { return m_empty; }

private:
    bool m_empty = false;
};

}

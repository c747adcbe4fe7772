#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace zel {

// One choice of a tag facet.
struct SearchFacetTagOption {
    QString value;
    QString label;
    std::optional<int> count;

    bool operator==(const SearchFacetTagOption &) const = default;
};

// The bounds of a range facet.
struct SearchFacetRange {
    int min = 0;
    int max = 0;

    bool operator==(const SearchFacetRange &) const = default;
};

// One filter of the filter sheet, as the service describes it for a tab.
struct SearchFacet {
    QString key;
    QString label;
    QString control; // "multi", "single", "year_range" or "range"
    bool searchable = false;
    bool multi = false;
    QString param; // the URL key the facet sets, such as "f_genre"
    QJsonValue options;

    // A list of options gives tag options (an option that does not read is dropped);
    // anything else none.
    QList<SearchFacetTagOption> tagOptions() const;
    // An object of options gives the range; anything else none.
    std::optional<SearchFacetRange> rangeOptions() const;

    // Throws FormatException for a key of the wrong type, including range bounds.
    static SearchFacet fromJson(const QJsonObject &json);
    // The "facets" of a GET "/search/facets" answer; a facet that does not read is
    // dropped on its own. Throws FormatException when "facets" is not a list.
    static QList<SearchFacet> listFromResponse(const QJsonObject &json);

    bool operator==(const SearchFacet &) const = default;
};

}

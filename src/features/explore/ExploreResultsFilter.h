#pragma once

#include "platform/router/Location.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// The state of a catalogue search as it travels in the "/explore" location. Parsing
// never fails: values that do not fit are dropped.
class ExploreResultsFilter {
public:
    QString tab = QStringLiteral("tracks");
    bool tabExplicit = false;
    QString q;
    std::optional<QString> sort;
    std::optional<QString> fGenre;
    std::optional<QString> fMood;
    std::optional<QString> fCountry;
    std::optional<QString> fArtist;
    std::optional<QString> fYear;
    std::optional<QString> fRatingMin;
    std::optional<QString> fRatingMax;
    std::optional<QString> fLanguage;
    std::optional<QString> fRecency;
    int page = 1;

    static ExploreResultsFilter fromUri(const QUrl &uri);

    // The URL parameters in their fixed order, leaving out defaults and empty values.
    QueryItems toQueryParams() const;
    // The canonical "/explore" location of this filter.
    QString toLocation() const;
};

}

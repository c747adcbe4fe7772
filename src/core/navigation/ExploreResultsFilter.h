#pragma once

#include "platform/router/Location.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QRegularExpression;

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

    // The named replacements of copyWith. A value left absent keeps the current one; a
    // clear flag empties its field, also when a value is given for it.
    struct Changes {
        std::optional<QString> tab;
        std::optional<QString> q;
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
        std::optional<int> page;
        bool clearSort = false;
        bool clearFGenre = false;
        bool clearFMood = false;
        bool clearFCountry = false;
        bool clearFArtist = false;
        bool clearFYear = false;
        bool clearFRatingMin = false;
        bool clearFRatingMax = false;
        bool clearFLanguage = false;
        bool clearFRecency = false;
    };

    // The vocabularies, in their fixed order.
    static const QStringList &tabs();
    static const QStringList &sorts();
    static const QStringList &recencyValues();
    // The shape of f_year: a four-digit year, or two joined by a hyphen.
    static const QRegularExpression &yearShape();

    static ExploreResultsFilter fromUri(const QUrl &uri);
    // "/explore?q=<trimmed text>", or just "/explore" for blank text: no tab, so the
    // results pick their own.
    static QString locationForNewSearch(const QString &text);

    // The URL parameters in their fixed order, leaving out defaults and empty values.
    QueryItems toQueryParams() const;
    // The canonical "/explore" location of this filter.
    QString toLocation() const;
    // "ExploreResultsFilter(<location>)".
    QString toString() const;

    // The changed filter: back on page 1 unless a page is given, and its tab counts as
    // chosen.
    ExploreResultsFilter copyWith(const Changes &changes) const;

    // The filters in use among genre, mood, country, artist, year and language, plus
    // one for a rating bound; recency, sort and the query do not count.
    int activeFacetCount() const;

    // The query compares trimmed; whether the tab was chosen does not take part.
    friend bool operator==(const ExploreResultsFilter &a, const ExploreResultsFilter &b);
};

size_t qHash(const ExploreResultsFilter &filter, size_t seed = 0);

}

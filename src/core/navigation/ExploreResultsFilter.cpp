/*
 * Translates between the address of the explore page and a filter value. fromUri reads the query
 * parameters and quietly drops values it does not accept, copyWith derives the next filter from a
 * set of changes, and toLocation writes the address again, leaving out unset fields and defaults.
 * Equality and hashing share one list of fields, so they stay in step. Rating and year stay text
 * throughout and are only checked, not converted.
 */
#include "ExploreResultsFilter.h"

#include "core/models/ValueHash.h"

#include <QRegularExpression>
#include <cmath>

namespace zel {

const QStringList &ExploreResultsFilter::sorts()
{
    static const QStringList values{
        QStringLiteral("relevance"),   QStringLiteral("popular"),      QStringLiteral("newest"),
        QStringLiteral("most_viewed"), QStringLiteral("imdb_rank"),    QStringLiteral("weekly_views"),
        QStringLiteral("engagement"),  QStringLiteral("updated"),
    };
    return values;
}

const QRegularExpression &ExploreResultsFilter::yearShape()
{
    // Accepts one year or a range, such as "1999" or "1990-1999", but not "99". The order of the
    // two years is not checked, so "1999-1990" matches as well.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{4})(?:-([0-9]{4}))?$"));
    return shape;
}

const QStringList &ExploreResultsFilter::recencyValues()
{
    static const QStringList values{QStringLiteral("recent"), QStringLiteral("saved"), QStringLiteral("played"),
                                    QStringLiteral("recommended")};
    return values;
}

const QStringList &ExploreResultsFilter::tabs()
{
    static const QStringList values{QStringLiteral("you"),    QStringLiteral("tracks"),  QStringLiteral("albums"),
                                    QStringLiteral("movies"), QStringLiteral("series"),  QStringLiteral("artists"),
                                    QStringLiteral("podcasts")};
    return values;
}

namespace {

std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

std::optional<QString> oneOf(const std::optional<QString> &value, const QStringList &allowed)
{
    // The comparison is case-sensitive, and a value outside the list becomes absent.
    return value && allowed.contains(*value) ? value : std::nullopt;
}

std::optional<QString> year(const std::optional<QString> &value)
{
    return value && ExploreResultsFilter::yearShape().match(*value).hasMatch() ? value : std::nullopt;
}

std::optional<QString> rating(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value->toDouble(&ok);
    // The number is only used for the check and the text is returned unchanged: "7.5" stays "7.5",
    // while "11", "-1" and "abc" become absent. The finite check turns away "nan" and "inf".
    return ok && std::isfinite(number) && number >= 0 && number <= 10 ? value : std::nullopt;
}

bool filterFieldIsSet(const std::optional<QString> &value) { return value && !value->isEmpty(); }

// The changed value: cleared, replaced or kept.
std::optional<QString> filterFieldAfterChange(const std::optional<QString> &current, const std::optional<QString> &given, bool clear)
{
    // Clearing wins over a new value given in the same change.
    if (clear)
        return std::nullopt;
    // An absent value means unchanged, which is why removing a field needs its own clear flag.
    return given ? given : current;
}

// The fields that take part in equality and hashing, the query trimmed.
auto filterComparedFields(const ExploreResultsFilter &f)
{
    // tabExplicit is left out, so a filter whose tab came from the address equals one that has the
    // same tab by default.
    return std::make_tuple(f.tab, f.q.trimmed(), f.sort, f.fGenre, f.fMood, f.fCountry, f.fArtist, f.fYear,
                           f.fRatingMin, f.fRatingMax, f.fLanguage, f.fRecency, f.page);
}

}

ExploreResultsFilter ExploreResultsFilter::fromUri(const QUrl &uri)
{
    const auto param = [&](const char *name) { return queryParameter(uri, QString::fromLatin1(name)); };
    ExploreResultsFilter filter;
    // Any non-empty text is taken as the tab; it is not compared with tabs(). An empty or missing
    // one keeps the default and leaves tabExplicit as it was.
    if (const auto tab = nonEmpty(param("tab"))) {
        filter.tab = *tab;
        filter.tabExplicit = true;
    }
    // Kept untrimmed here; trimming happens on comparing and on writing the address.
    filter.q = param("q").value_or(QString());
    filter.sort = oneOf(param("sort"), ExploreResultsFilter::sorts());
    filter.fGenre = nonEmpty(param("f_genre"));
    filter.fMood = nonEmpty(param("f_mood"));
    filter.fCountry = nonEmpty(param("f_country"));
    filter.fArtist = nonEmpty(param("f_artist"));
    filter.fLanguage = nonEmpty(param("f_language"));
    filter.fYear = year(param("f_year"));
    filter.fRatingMin = rating(param("f_rating_min"));
    filter.fRatingMax = rating(param("f_rating_max"));
    filter.fRecency = oneOf(param("f_recency"), ExploreResultsFilter::recencyValues());
    bool ok = false;
    const int page = param("page").value_or(QString()).toInt(&ok);
    // A missing page is empty text, which does not convert, so it gives 1, as do "0", "-3" and
    // "abc".
    filter.page = ok && page >= 1 ? page : 1;
    return filter;
}

QString ExploreResultsFilter::locationForNewSearch(const QString &text)
{
    // Text of blanks alone counts as no search and gives the plain explore address.
    const QString q = text.trimmed();
    const QUrl explore(QStringLiteral("/explore"));
    return locationText(q.isEmpty() ? explore : withQuery(explore, {{QStringLiteral("q"), q}}));
}

QueryItems ExploreResultsFilter::toQueryParams() const
{
    // The tab is written even when it is the default, so a filter read back from this address has
    // tabExplicit set if the tab is not empty.
    QueryItems items{{QStringLiteral("tab"), tab}};
    const auto add = [&](const char *name, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            items.append({QString::fromLatin1(name), *value});
    };
    add("q", q.trimmed());
    // Relevance is left out of the address and so reads back as no sort. An unset sort passes this
    // test too, but add then skips it.
    if (sort != QStringLiteral("relevance"))
        add("sort", sort);
    add("f_genre", fGenre);
    add("f_mood", fMood);
    add("f_country", fCountry);
    add("f_artist", fArtist);
    add("f_year", fYear);
    add("f_rating_min", fRatingMin);
    add("f_rating_max", fRatingMax);
    add("f_language", fLanguage);
    add("f_recency", fRecency);
    // The first page is the default and needs no parameter.
    if (page > 1)
        items.append({QStringLiteral("page"), QString::number(page)});
    return items;
}

QString ExploreResultsFilter::toLocation() const
{
    return locationText(withQuery(QUrl(QStringLiteral("/explore")), toQueryParams()));
}

QString ExploreResultsFilter::toString() const
{
    return QStringLiteral("ExploreResultsFilter(") + toLocation() + QLatin1Char(')');
}

ExploreResultsFilter ExploreResultsFilter::copyWith(const Changes &c) const
{
    ExploreResultsFilter next = *this;
    next.tab = c.tab.value_or(tab);
    // Set even when the change does not name a tab, so a derived filter counts as having chosen
    // one.
    next.tabExplicit = true;
    next.q = c.q.value_or(q);
    next.sort = filterFieldAfterChange(sort, c.sort, c.clearSort);
    next.fGenre = filterFieldAfterChange(fGenre, c.fGenre, c.clearFGenre);
    next.fMood = filterFieldAfterChange(fMood, c.fMood, c.clearFMood);
    next.fCountry = filterFieldAfterChange(fCountry, c.fCountry, c.clearFCountry);
    next.fArtist = filterFieldAfterChange(fArtist, c.fArtist, c.clearFArtist);
    next.fYear = filterFieldAfterChange(fYear, c.fYear, c.clearFYear);
    next.fRatingMin = filterFieldAfterChange(fRatingMin, c.fRatingMin, c.clearFRatingMin);
    next.fRatingMax = filterFieldAfterChange(fRatingMax, c.fRatingMax, c.clearFRatingMax);
    next.fLanguage = filterFieldAfterChange(fLanguage, c.fLanguage, c.clearFLanguage);
    next.fRecency = filterFieldAfterChange(fRecency, c.fRecency, c.clearFRecency);
    // The page is not carried over: changing the genre on page 4 leads to page 1 unless the change
    // names a page.
    next.page = c.page.value_or(1);
    return next;
}

int ExploreResultsFilter::activeFacetCount() const
{
    int count = 0;
    // Sort and recency are not counted as facets.
    for (const auto *field : {&fGenre, &fMood, &fCountry, &fArtist, &fYear, &fLanguage})
        count += filterFieldIsSet(*field) ? 1 : 0;
    // The two rating bounds count as one facet: a genre with a minimum of "7" and a maximum of "9"
    // gives 2.
    if (filterFieldIsSet(fRatingMin) || filterFieldIsSet(fRatingMax))
        ++count;
    return count;
}

bool operator==(const ExploreResultsFilter &a, const ExploreResultsFilter &b)
{
    return filterComparedFields(a) == filterComparedFields(b);
}

size_t qHash(const ExploreResultsFilter &filter, size_t seed)
{
    ValueHash hash(seed);
    // Hashes the same fields that equality compares, so equal filters hash alike for the same
    // seed; " abc" and "abc" as queries give one hash.
    std::apply([&hash](const auto &...field) { hash.add(field...); }, filterComparedFields(filter));
    return hash.result();
}

}

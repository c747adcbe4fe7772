/*
 * Turns a catalogue search into URL parameters and back. fromUri() passes the sort and the facets
 * through small checks that give back the original text or nothing, and toQueryParams() writes
 * what is left in one fixed order. The two are not exact mirrors: q is kept as typed when read but
 * trimmed when written, and a sort of "relevance" is accepted on reading yet left out on writing.
 */
#include "ExploreResultsFilter.h"

#include <QRegularExpression>

namespace zel {
namespace {

const QStringList &sorts()
{
    static const QStringList values{
        QStringLiteral("relevance"),   QStringLiteral("popular"),      QStringLiteral("newest"),
        QStringLiteral("most_viewed"), QStringLiteral("imdb_rank"),    QStringLiteral("weekly_views"),
        QStringLiteral("engagement"),  QStringLiteral("updated"),
    };
    return values;
}

const QStringList &recencies()
{
    static const QStringList values{QStringLiteral("recent"), QStringLiteral("saved"), QStringLiteral("played"),
                                    QStringLiteral("recommended")};
    return values;
}

std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

std::optional<QString> oneOf(const std::optional<QString> &value, const QStringList &allowed)
{
    return value && allowed.contains(*value) ? value : std::nullopt;
}

// Accepts "1994" or a range such as "1994-2001"; "94" and "1994-" do not match and count as
// absent.
std::optional<QString> year(const std::optional<QString> &value)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}(-[0-9]{4})?$"));
    return value && shape.match(*value).hasMatch() ? value : std::nullopt;
}

// The number is parsed only to test the range 0 to 10, ends included; the text itself is kept, so
// "7.50" stays "7.50".
std::optional<QString> rating(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value->toDouble(&ok);
    return ok && number >= 0 && number <= 10 ? value : std::nullopt;
}

}

ExploreResultsFilter ExploreResultsFilter::fromUri(const QUrl &uri)
{
    const auto param = [&](const char *name) { return queryParameter(uri, QString::fromLatin1(name)); };
    ExploreResultsFilter filter;
    // Without a non-empty tab the default stays and tabExplicit remains false, which lets the
    // results controller pick a tab.
    if (const auto tab = nonEmpty(param("tab"))) {
        filter.tab = *tab;
        filter.tabExplicit = true;
    }
    filter.q = param("q").value_or(QString());
    filter.sort = oneOf(param("sort"), sorts());
    filter.fGenre = nonEmpty(param("f_genre"));
    filter.fMood = nonEmpty(param("f_mood"));
    filter.fCountry = nonEmpty(param("f_country"));
    filter.fArtist = nonEmpty(param("f_artist"));
    filter.fLanguage = nonEmpty(param("f_language"));
    filter.fYear = year(param("f_year"));
    filter.fRatingMin = rating(param("f_rating_min"));
    filter.fRatingMax = rating(param("f_rating_max"));
    filter.fRecency = oneOf(param("f_recency"), recencies());
    bool ok = false;
    const int page = param("page").value_or(QString()).toInt(&ok);
    // Zero, a negative number or text that is no integer gives page 1. No upper limit applies
    // here; loadPage() handles pages past the cap.
    filter.page = ok && page >= 1 ? page : 1;
    return filter;
}

QueryItems ExploreResultsFilter::toQueryParams() const
{
    // Written even for the default tab, so a location built here reads back with tabExplicit set.
    QueryItems items{{QStringLiteral("tab"), tab}};
    const auto add = [&](const char *name, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            items.append({QString::fromLatin1(name), *value});
    };
    add("q", q.trimmed());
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
    if (page > 1)
        items.append({QStringLiteral("page"), QString::number(page)});
    return items;
}

QString ExploreResultsFilter::toLocation() const
{
    return locationText(withQuery(QUrl(QStringLiteral("/explore")), toQueryParams()));
}

}

/*
 * Rewrites explore locations by turning a kind word into a results tab and letting
 * ExploreResultsFilter produce the location. The type and kind redirects share the word table and
 * tabFilter() but differ on an unknown word: the first returns nothing, the second falls back to
 * "/explore". The results redirect parses a location into a filter and writes it out again.
 */
#include "ExploreRedirects.h"

#include "core/navigation/ExploreResultsFilter.h"

#include <QHash>

namespace zel {
namespace {

ExploreResultsFilter tabFilter(const QString &tab, const RouteState &state)
{
    ExploreResultsFilter filter;
    filter.tab = tab;
    filter.tabExplicit = true;
    filter.q = state.queryParameter(QStringLiteral("q")).value_or(QString());
    return filter;
}

}

std::optional<QString> exploreTabForKind(const QString &kindWord)
{
    static const QHash<QString, QString> tabs{
        {QStringLiteral("song"), QStringLiteral("tracks")},     {QStringLiteral("album"), QStringLiteral("albums")},
        {QStringLiteral("movie"), QStringLiteral("movies")},    {QStringLiteral("series"), QStringLiteral("series")},
        {QStringLiteral("episode"), QStringLiteral("series")},  {QStringLiteral("artist"), QStringLiteral("artists")},
        {QStringLiteral("podcast"), QStringLiteral("podcasts")},
    };
    // The match is exact and case-sensitive: "episode" gives "series", while "Episode" gives
    // nothing.
    const auto found = tabs.constFind(kindWord);
    return found == tabs.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> exploreTypeRedirect(const RouteState &state)
{
    if (state.path() != QLatin1String("/explore"))
        return std::nullopt;
    const QString type = state.queryParameter(QStringLiteral("type")).value_or(QString());
    const auto tab = type.isEmpty() ? std::nullopt : exploreTabForKind(type);
    if (!tab)
        return std::nullopt;
    return tabFilter(*tab, state).toLocation();
}

QString exploreKindRedirect(const RouteState &state)
{
    const auto tab = exploreTabForKind(state.pathParameter(QStringLiteral("kind")));
    if (!tab)
        return QStringLiteral("/explore");
    ExploreResultsFilter filter = tabFilter(*tab, state);
    // "drama,crime" gives "drama"; ",crime" gives an empty first section, and the filter is then
    // left without a genre.
    const QString genre =
        state.queryParameter(QStringLiteral("genre")).value_or(QString()).section(u',', 0, 0);
    if (!genre.isEmpty())
        filter.fGenre = genre;
    return filter.toLocation();
}

QString exploreResultsRedirect(const RouteState &state)
{
    return ExploreResultsFilter::fromUri(state.uri).toLocation();
}

}

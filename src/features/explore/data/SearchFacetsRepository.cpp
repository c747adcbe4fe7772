/*
 * Answers which filters a results tab offers, either from a table built in code or from the
 * service. The base fetch turns a tab name into a list of facet keys and each key into a
 * SearchFacet, while the remote one sends the tab in a GET and leaves the reading to
 * SearchFacet::listFromResponse. Both give the same type, with options held as JSON, so callers
 * need not know which one answered. The free functions at the end share one process-wide slot: one
 * reads it, one falls back to the built-in repository, one fills it at start-up and one replaces
 * its content.
 */
#include "SearchFacetsRepository.h"

#include "BuiltInExploreCatalogue.h"
#include "base/ProcessServices.h"
#include "core/data/DemoCatalog.h"
#include "core/navigation/ExploreResultsFilter.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"
#include "platform/router/Location.h"

#include <QJsonArray>

namespace zel {
namespace {

// The functions at the end of the file reach the slot through here, so that installing, replacing
// and reading act on the same one.
ServiceSlot<SearchFacetsRepository> &searchFacetsSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<SearchFacetsRepository>>(); });
}

// Writes options in the JSON list form that SearchFacet::tagOptions reads, so a built-in facet can
// be used just like one parsed from an answer.
QJsonArray facetTagOptionsJson(const QList<SearchFacetTagOption> &options)
{
    QJsonArray array;
    for (const SearchFacetTagOption &option : options) {
        QJsonObject json{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}};
        // A missing count leaves the key out instead of writing 0, so "not counted" stays distinct
        // from "no items". The recency options take this path.
        if (option.count)
            json.insert(QStringLiteral("count"), *option.count);
        array.append(json);
    }
    return array;
}

// The object form, as opposed to a list, is what makes SearchFacet::rangeOptions give a range.
QJsonObject facetRangeJson(int min, int max) { return {{QStringLiteral("min"), min}, {QStringLiteral("max"), max}}; }

// A facet of the built-in catalogue; its label is its key with a capital first letter.
SearchFacet builtInFacet(const QString &key, const QString &control, bool searchable, bool multi, const QString &param,
                         QJsonValue options)
{
    // The key must not be empty, since its first letter is read and replaced: "genre" gives the
    // label "Genre".
    QString label = key;
    label[0] = label.at(0).toUpper();
    return {key, label, control, searchable, multi, param, std::move(options)};
}

// The rows are read as Latin-1, so a label with characters outside that set needs another
// conversion.
QList<SearchFacetTagOption> builtInTagOptions(std::initializer_list<std::tuple<const char *, const char *, int>> rows)
{
    QList<SearchFacetTagOption> options;
    for (const auto &[value, label, count] : rows)
        options.append({QString::fromLatin1(value), QString::fromLatin1(label), count});
    return options;
}

// Each key known here has its own control, URL parameter and options. The last case has no test,
// so a new key needs its own branch above it or it comes back as the recency facet.
SearchFacet builtInFacetNamed(const QString &key)
{
    const bool multi = true;
    if (key == QLatin1String("genre")) {
        QList<SearchFacetTagOption> options;
        for (const GenreCategory &genre : built_in_explore::genreCategories())
            options.append({genre.slug, genre.name, genre.count});
        return builtInFacet(key, QStringLiteral("multi"), false, multi, QStringLiteral("f_genre"), facetTagOptionsJson(options));
    }
    if (key == QLatin1String("mood"))
        return builtInFacet(key, QStringLiteral("multi"), false, multi, QStringLiteral("f_mood"),
                            facetTagOptionsJson(built_in_explore::moodOptions()));
    if (key == QLatin1String("year")) {
        // The bounds start out empty, not at 0, because a 0 would stay the minimum for good. The
        // first dated item seeds both: years 1999, 2010 and 1985 end as 1985 to 2010. Items
        // without a year are skipped, and with no dated item at all the range is 0 to 0.
        std::optional<int> min, max;
        for (const MediaItem &item : allCatalogItems()) {
            if (!item.year())
                continue;
            min = std::min(min.value_or(*item.year()), *item.year());
            max = std::max(max.value_or(*item.year()), *item.year());
        }
        return builtInFacet(key, QStringLiteral("year_range"), false, false, QStringLiteral("f_year"),
                            facetRangeJson(min.value_or(0), max.value_or(0)));
    }
    if (key == QLatin1String("language"))
        return builtInFacet(key, QStringLiteral("multi"), false, multi, QStringLiteral("f_language"),
                            facetTagOptionsJson(builtInTagOptions(
                                {{"english", "English", 40}, {"persian", "Persian", 30}, {"spanish", "Spanish", 10}})));
    if (key == QLatin1String("country"))
        return builtInFacet(key, QStringLiteral("multi"), false, multi, QStringLiteral("f_country"),
                            facetTagOptionsJson(builtInTagOptions(
                                {{"iran", "Iran", 20}, {"united-states", "United States", 25}, {"france", "France", 8}})));
    // The artist facet is searchable and carries null options, so tagOptions and rangeOptions both
    // give nothing for it.
    if (key == QLatin1String("artist"))
        return builtInFacet(key, QStringLiteral("multi"), true, multi, QStringLiteral("f_artist"), QJsonValue());
    if (key == QLatin1String("rating"))
        return builtInFacet(key, QStringLiteral("range"), false, false, QStringLiteral("f_rating_min"), facetRangeJson(0, 10));
    QList<SearchFacetTagOption> recency;
    // The labels are the values with a capital first letter, so "saved" reads "Saved". The value
    // itself stays unchanged, as it is what the filter is compared with.
    for (const QString &value : ExploreResultsFilter::recencyValues())
        recency.append({value, value.at(0).toUpper() + value.mid(1), std::nullopt});
    return builtInFacet(QStringLiteral("recency"), QStringLiteral("single"), false, false, QStringLiteral("f_recency"),
                        facetTagOptionsJson(recency));
}

QList<SearchFacet> builtInFacetsForTab(const QString &tab)
{
    // The order of the keys is the order of the facets in the answer. A tab not named here keeps
    // an empty list and so gets no facets.
    QStringList keys;
    if (tab == QLatin1String("tracks") || tab == QLatin1String("albums"))
        keys = {QStringLiteral("genre"), QStringLiteral("mood"), QStringLiteral("year"), QStringLiteral("language"),
                QStringLiteral("artist")};
    else if (tab == QLatin1String("movies") || tab == QLatin1String("series"))
        keys = {QStringLiteral("genre"), QStringLiteral("year"), QStringLiteral("country"), QStringLiteral("language"),
                QStringLiteral("rating")};
    else if (tab == QLatin1String("you"))
        keys = {QStringLiteral("recency")};
    QList<SearchFacet> facets;
    for (const QString &key : keys)
        facets.append(builtInFacetNamed(key));
    return facets;
}

}

QCoro::Task<QList<SearchFacet>> SearchFacetsRepository::fetch(QString tab) const
{
    // Nothing is awaited, so the built-in answer involves no wait.
    co_return builtInFacetsForTab(tab);
}

QCoro::Task<QList<SearchFacet>> RemoteSearchFacetsRepository::fetch(QString tab) const
{
    const QString path = QStringLiteral("/search/facets?") + encodeQuery({{QStringLiteral("tab"), tab}});
    QCoro::Task<QJsonObject> request = m_client.get(path);
    const QJsonObject response = co_await std::move(request);
    // A failed request or a "facets" key that is not a list leaves as an exception through the
    // task; the built-in facets are not used in its place.
    co_return SearchFacet::listFromResponse(response);
}

SearchFacetsRepository *appSearchFacetsRepository() { return searchFacetsSlot().get(); }

SearchFacetsRepository &searchFacetsRepositoryOrBuiltIn()
{
    return searchFacetsSlot().orElse(ProcessServices::get([] { return std::make_unique<SearchFacetsRepository>(); }));
}

void initAppSearchFacetsRepository()
{
    searchFacetsSlot().fillOnce([] { return std::make_unique<RemoteSearchFacetsRepository>(appApiClient()); });
}

void setAppSearchFacetsRepository(SearchFacetsRepository *repository) { searchFacetsSlot().set(repository); }

}

/*
 * Decodes search facets and reads their options on demand. A facet keeps "options" as raw JSON,
 * and its shape decides the meaning: tagOptions reads an array, rangeOptions an object, and each
 * answers empty for the other's shape. fromJson tries a range once while decoding, so a malformed
 * one is refused early.
 */
#include "SearchFacet.h"

#include "core/models/JsonFields.h"
#include "features/home/data/CatalogueItemMapper.h"


namespace zel {
namespace {

constexpr QLatin1StringView kFacetOptions("options");

// The count stays optional, so a tag without one can be told from a tag that counts 0.
SearchFacetTagOption tagOptionFromJson(const QJsonObject &json)
{
    return {json::optionalString(json, QLatin1StringView("value")).value_or(QString()),
            json::optionalString(json, QLatin1StringView("label")).value_or(QString()),
            json::optionalTruncatedInt(json, QLatin1StringView("count"))};
}

// A missing bound reads as 0: an object with only "max" 50 gives 0 to 50, an empty one 0 to 0.
SearchFacetRange rangeFromJson(const QJsonObject &json)
{
    return {json::optionalTruncatedInt(json, QLatin1StringView("min")).value_or(0), json::optionalTruncatedInt(json, QLatin1StringView("max")).value_or(0)};
}

}

QList<SearchFacetTagOption> SearchFacet::tagOptions() const
{
    if (!options.isArray())
        return {};
    // Decoded anew on each call; a caller that needs the tags repeatedly should hold on to the
    // list.
    return json::decodeRecords(options.toArray(), kFacetOptions, tagOptionFromJson);
}

std::optional<SearchFacetRange> SearchFacet::rangeOptions() const
{
    if (!options.isObject())
        return std::nullopt;
    try {
        return rangeFromJson(options.toObject());
    } catch (const FormatException &) {
        return std::nullopt; // fromJson refuses such a facet; a hand-built one has no range
    }
}

SearchFacet SearchFacet::fromJson(const QJsonObject &json)
{
    SearchFacet facet{
        json::optionalString(json, QLatin1StringView("key")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("label")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("control")).value_or(QString()),
        json::optionalBool(json, QLatin1StringView("searchable")).value_or(false),
        json::optionalBool(json, QLatin1StringView("multi")).value_or(false),
        json::optionalString(json, QLatin1StringView("param")).value_or(QString()),
        json.value(kFacetOptions),
    };
    // The result is dropped on purpose: the call is made for the FormatException it throws when a
    // bound has the wrong type. Without it, such a facet would be accepted and rangeOptions would
    // later answer nothing. Array options are not checked here.
    if (facet.options.isObject())
        rangeFromJson(facet.options.toObject());
    return facet;
}

QList<SearchFacet> SearchFacet::listFromResponse(const QJsonObject &json)
{
    // An absent "facets" key gives an empty list.
    const QJsonArray facets = json::optionalArray(json, QLatin1StringView("facets")).value_or(QJsonArray());
    return json::decodeRecords(facets, QLatin1StringView("facets"), SearchFacet::fromJson);
}

}

/*
 * Reads type-ahead suggestions from the service's JSON, one record at a time, so that one bad
 * record does not cost the rest.
 */
#include "SuggestItem.h"

#include "core/models/JsonFields.h"

namespace zel {
namespace {

// An empty optional equals none of the names, so it ends at media like an unknown one.
SuggestType suggestTypeNamed(const std::optional<QString> &name)
{
    if (name == QLatin1String("history"))
        return SuggestType::history;
    if (name == QLatin1String("person"))
        return SuggestType::person;
    if (name == QLatin1String("genre"))
        return SuggestType::genre;
    return SuggestType::media;
}

}

SuggestItem SuggestItem::fromJson(const QJsonObject &json)
{
    // The values are matched to the fields by position, so their order must follow the struct.
    // Missing texts become empty strings, while image and slug stay absent.
    return {
        json::optionalString(json, QLatin1StringView("id")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("kind")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("title")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("subtitle")).value_or(QString()),
        json::optionalString(json, QLatin1StringView("image")),
        suggestTypeNamed(json::optionalString(json, QLatin1StringView("suggest_type"))),
        json::optionalString(json, QLatin1StringView("slug")),
    };
}

QList<SuggestItem> SuggestItem::listFromResponse(const QJsonObject &json)
{
    const QJsonArray suggestions = json::optionalArray(json, QLatin1StringView("suggestions")).value_or(QJsonArray());
    return json::decodeRecords(suggestions, QLatin1StringView("suggestions"), SuggestItem::fromJson);
}

}

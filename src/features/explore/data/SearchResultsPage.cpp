/*
 * Turns the JSON answer of a search into a SearchResultsPage. The items are cut to the page size,
 * decoded one by one and split into the item list and the id-to-source map; the "meta" object then
 * supplies sorts, counts and the "You" marker. The counts come last because the total may fall
 * back to the number of items kept.
 */
#include "SearchResultsPage.h"

#include "core/models/JsonFields.h"
#include "features/home/data/CatalogueItemMapper.h"

namespace zel {
namespace {

struct SearchHit {
    MediaItem item;
    std::optional<QString> source;
};

SearchHit searchHitFromJson(const QJsonObject &json)
{
    SearchHit hit{mediaItemFromJson(json), std::nullopt};
    const QJsonValue id = json.value(QLatin1StringView("id"));
    const QJsonValue source = json.value(QLatin1StringView("you_source"));
    // A source is kept when both values are text. An id "a" with a source of 3 rejects the record,
    // while an absent or null source just leaves the hit without one.
    if (id.isString() && source.isString())
        hit.source = source.toString();
    else if ((id.isString() || source.isString()) && !source.isUndefined() && !source.isNull() && !id.isUndefined()
             && !id.isNull())
        throw FormatException(QStringLiteral("\"id\" and \"you_source\" must both be text"));
    return hit;
}

}

SearchResultsPage SearchResultsPage::fromResponse(const QJsonObject &json, int requestedPage, int requestedPageSize)
{
    SearchResultsPage result;
    const QJsonArray answered = json::optionalArray(json, QLatin1StringView("items")).value_or(QJsonArray());
    // An answer longer than the page asked for is cut to it: only a page is shown, and the
    // rest would only hold memory.
    QJsonArray items;
    for (const QJsonValue item : answered) {
        // The cut comes before decoding, so a dropped record is not made up for: with a page size
        // of 2, a bad record followed by A and B gives A alone. A size of 0 or less turns the cut
        // off.
        if (requestedPageSize > 0 && items.size() >= requestedPageSize)
            break;
        items.append(item);
    }
    for (const SearchHit &hit : json::decodeRecords(items, QLatin1StringView("items"), searchHitFromJson)) {
        result.items.append(hit.item);
        if (hit.source)
            result.youSources.insert(hit.item.id(), *hit.source);
    }

    const QJsonObject meta = json::optionalObject(json, QLatin1StringView("meta")).value_or(QJsonObject());
    if (const auto sorts = json::optionalArray(meta, QLatin1StringView("available_sorts"))) {
        QStringList taken;
        for (const QJsonValue sort : *sorts) {
            if (sort.isString())
                taken.append(sort.toString());
        }
        // A list without any text entry leaves the default, "relevance", in place.
        if (!taken.isEmpty())
            result.availableSorts = taken;
    }
    result.total = json::optionalTruncatedInt(meta, QLatin1StringView("total")).value_or(int(result.items.size()));
    result.page = json::optionalTruncatedInt(meta, QLatin1StringView("page")).value_or(requestedPage);
    result.pageSize = json::optionalTruncatedInt(meta, QLatin1StringView("page_size")).value_or(requestedPageSize);
    if (const auto sections = json::optionalObject(meta, QLatin1StringView("sections"))) {
        // The values are read for their type check alone: a badly typed count fails the whole
        // answer, though none is stored.
        for (const char *name : {"recent", "saved", "played", "recommended"})
            json::optionalTruncatedInt(*sections, QLatin1StringView(name));
        result.you = YouSections{};
    }
    return result;
}

}

/*
 * Reads and writes one cached explore page, failing the whole page on a single bad element instead
 * of skipping it.
 */
#include "ExplorePage.h"

#include "JsonFields.h"

namespace zel {

ExplorePage ExplorePage::fromJson(const QJsonObject &json)
{
    QList<MediaItem> items;
    for (const QJsonValue element : json::requireArray(json, QLatin1StringView("items"))) {
        if (!element.isObject())
            throw FormatException(QStringLiteral("an explore item is not an object"));
        items.append(MediaItem::fromJson(element.toObject()));
    }
    const QJsonValue hasMore = json.value(QLatin1StringView("hasMore"));
    // Checked before toBool(), which would turn a missing or mistyped value into false and make
    // the page look like the last one.
    if (!hasMore.isBool())
        throw FormatException(QStringLiteral("\"hasMore\" must be true or false"));
    return ExplorePage(std::move(items), hasMore.toBool());
}

QJsonObject ExplorePage::toJson() const
{
    return {{QStringLiteral("items"), json::encodeRecords(m_items)}, {QStringLiteral("hasMore"), m_hasMore}};
}

}

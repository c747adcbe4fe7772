/*
 * Stores a history row as the item's own record under "item" and the fraction watched under
 * "progress", and rebuilds the row from those two keys.
 */
#include "HistoryEntry.h"

#include "JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kItem("item");
constexpr QLatin1StringView kProgress("progress");

}

HistoryEntry HistoryEntry::fromJson(const QJsonObject &json)
{
    return HistoryEntry{MediaItem::fromJson(json::requireObject(json, kItem)), json::requireNumber(json, kProgress)};
}

QJsonObject HistoryEntry::toJson() const
{
    QJsonObject json;
    json.insert(kItem, m_item.toJson());
    json.insert(kProgress, m_progress);
    return json;
}

}

/*
 * Holds a playlist as a value and converts it to and from its stored JSON. Both directions use the
 * same key constants, so what toJson writes fromJson can read. Item metadata is not part of that
 * form, so a playlist read back has none.
 */
#include "Playlist.h"

#include "core/models/JsonFields.h"

namespace zel {
namespace {

constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kItemIds("itemIds");

}

Playlist::Playlist(QString id, QString name, QStringList itemIds, QList<PlaylistItemMeta> itemMeta)
    : m_id(std::move(id)), m_name(std::move(name)), m_itemIds(std::move(itemIds)), m_itemMeta(std::move(itemMeta))
{
}

Playlist Playlist::fromJson(const QJsonObject &json)
{
    QString id = json::requireString(json, kId);
    QString name = json::requireString(json, kName);
    QStringList itemIds;
    const QJsonArray stored = json::requireArray(json, kItemIds);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // One bad element does not cost the whole playlist: ["a", 7, "b"] loads as "a" and "b",
        // and index 1 is reported as dropped.
        if (stored.at(i).isString())
            itemIds << stored.at(i).toString();
        else
            json::reportDroppedElement(kItemIds, i, QStringLiteral("not text"));
    }
    return Playlist(std::move(id), std::move(name), std::move(itemIds));
}

QJsonObject Playlist::toJson() const
{
    QJsonObject json;
    json.insert(kId, m_id);
    json.insert(kName, m_name);
    json.insert(kItemIds, QJsonArray::fromStringList(m_itemIds));
    return json;
}

// Only an absent argument keeps the old value; an empty list is a value and clears the item ids.
Playlist Playlist::copyWith(std::optional<QString> name, std::optional<QStringList> itemIds) const
{
    return Playlist(m_id, name.value_or(m_name), itemIds.value_or(m_itemIds), m_itemMeta);
}

}

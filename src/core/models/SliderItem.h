/*
 * Holds one carousel slide as a value that is set at construction and then read through const
 * accessors. The slide can carry an item id, a whole embedded item, both or neither; nothing here
 * checks that the two agree.
 */
#pragma once

#include "MediaItem.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

// One slide of the home hero carousel.
class SliderItem {
public:
    SliderItem(QString eyebrow, QString title, QString subtitle, qint64 artSeed,
               std::optional<QString> itemId = std::nullopt, std::optional<MediaItem> item = std::nullopt)
        : m_eyebrow(std::move(eyebrow)), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
          m_artSeed(artSeed), m_itemId(std::move(itemId)), m_item(std::move(item))
    {
    }

    // The returned slide owns its texts and its item, so it does not depend on the JSON object
    // afterwards.
    static SliderItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The small label above the title.
    const QString &eyebrow() const { return m_eyebrow; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    qint64 artSeed() const { return m_artSeed; }
    // The id the slide opens.
    const std::optional<QString> &itemId() const { return m_itemId; }
    const std::optional<MediaItem> &item() const { return m_item; }

    // Compares the embedded items too, so two slides with the same texts and id differ when only
    // one carries its item.
    bool operator==(const SliderItem &) const = default;

private:
    QString m_eyebrow;
    QString m_title;
    QString m_subtitle;
    qint64 m_artSeed = 0;
    std::optional<QString> m_itemId;
    std::optional<MediaItem> m_item;
};

}

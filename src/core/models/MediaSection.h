#pragma once

#include "MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace zel {

// One titled rail of the home feed.
class MediaSection {
public:
    MediaSection(QString id, QString title, QList<MediaItem> items)
        : m_id(std::move(id)), m_title(std::move(title)), m_items(std::move(items))
    {
    }

    // A missing "id" reads as empty text. Items that do not decode are dropped.
    static MediaSection fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QList<MediaItem> &items() const { return m_items; }

    // The card frame of the rail: that of its first item. An empty rail shows no cards,
    // so it answers the most common frame, square.
    MediaShape shape() const;

    bool operator==(const MediaSection &) const = default;

private:
    QString m_id;
    QString m_title;
    QList<MediaItem> m_items;
};

}

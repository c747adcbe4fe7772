#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/PlaybackIntent.h"
#include "core/playback/PlaybackQueue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace zel {

// The play queue as saved for a restart: ids, copies of the items without their media
// source, the queue's settings, the position and what the user wanted.
struct QueueSnapshot {
    using Lookup = std::function<std::optional<MediaItem>(const QString &id)>;

    QString currentId;
    QStringList upcomingIds;
    QStringList historyIds; // oldest first
    RepeatMode repeatMode = RepeatMode::off;
    bool shuffleEnabled = false;
    bool autoQueueEnabled = true;
    // Carries its UTC offset, so a change of time zone does not move the age limit.
    QDateTime savedAt;
    qint64 positionMs = 0;
    PlaybackIntent intent = PlaybackIntent::stopped;
    std::optional<MediaItem> currentItem;
    std::optional<QList<MediaItem>> upcomingItems;
    std::optional<QList<MediaItem>> historyItems;

    // JSON text with the keys in a fixed order; item copies never carry "source".
    QByteArray toJsonText() const;
    // Throws FormatException ("malformed queue snapshot") when a required key is
    // missing or of the wrong type, "savedAt" is no ISO-8601 time or an item does not
    // read. "savedAt" without an offset reads as local time.
    static QueueSnapshot fromJson(const QJsonObject &json);

    // The stored copies when present, otherwise the ids through the lookup, unknown
    // ids dropped.
    QList<MediaItem> resolveUpcoming(const Lookup &lookup) const;
    QList<MediaItem> resolveHistory(const Lookup &lookup) const;
};

}

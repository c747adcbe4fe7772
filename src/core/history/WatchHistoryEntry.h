#pragma once

#include "core/models/MediaKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace zel {

// How far the user got in one item: an episode is recorded under its own id with the
// kind of its series.
struct WatchHistoryEntry {
    QString mediaId;
    MediaKind kind = MediaKind::song;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    QDateTime lastWatchedAt; // on the app clock
    bool completed = false;  // the position passed the kind's completion threshold

    // The fraction watched, clamped to 0–1; 0 for a zero duration.
    double pct() const;

    // Strict: all six keys with their exact JSON types, a known kind name and a real
    // time; throws FormatException("malformed watch history entry") otherwise.
    static WatchHistoryEntry fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const WatchHistoryEntry &) const = default;
};

}

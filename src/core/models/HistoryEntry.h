#pragma once

#include "MediaItem.h"

#include <QJsonObject>

namespace zel {

// One row of the history strip and of the continue-watching list.
class HistoryEntry {
public:
    HistoryEntry(MediaItem item, double progress) : m_item(std::move(item)), m_progress(progress) {}

    static HistoryEntry fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    const MediaItem &item() const { return m_item; }
    // The fraction watched, 0 to 1.
    double progress() const { return m_progress; }

    bool operator==(const HistoryEntry &) const = default;

private:
    MediaItem m_item;
    double m_progress = 0.0;
};

}

#pragma once

#include "HistoryEntry.h"
#include "MediaItem.h"
#include "MediaSection.h"
#include "SliderItem.h"

#include <QJsonObject>
#include <QList>

namespace zel {

// The home screen's content: hero slides, rails, the history row, featured and trending.
class HomeFeed {
public:
    HomeFeed(QList<SliderItem> sliders, QList<MediaSection> sections, QList<HistoryEntry> history,
             QList<MediaItem> featured, QList<MediaItem> trending)
        : m_sliders(std::move(sliders)), m_sections(std::move(sections)), m_history(std::move(history)),
          m_featured(std::move(featured)), m_trending(std::move(trending))
    {
    }

    // All five lists are required; an element of any of them that does not decode is
    // dropped on its own. Throws FormatException when a list is missing.
    static HomeFeed fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    const QList<SliderItem> &sliders() const { return m_sliders; }
    const QList<MediaSection> &sections() const { return m_sections; }
    const QList<HistoryEntry> &history() const { return m_history; }
    const QList<MediaItem> &featured() const { return m_featured; }
    const QList<MediaItem> &trending() const { return m_trending; }

    // The slides the hero shows: the sliders, or when there are none, one slide per
    // featured item and then one per trending item.
    QList<SliderItem> effectiveSlides() const;

    bool operator==(const HomeFeed &) const = default;

private:
    QList<SliderItem> m_sliders;
    QList<MediaSection> m_sections;
    QList<HistoryEntry> m_history;
    QList<MediaItem> m_featured;
    QList<MediaItem> m_trending;
};

}

/*
 * Keeps an episode's data in one Fields aggregate, which callers fill by name and hand over whole.
 * After that the class offers getters and no setters, so a change means building new Fields and a
 * new Episode. Equality runs through the aggregate and covers each field.
 */
#pragma once

#include "MediaSource.h"

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

namespace zel {

// One episode of a series, with the marks the player's skip actions use.
class Episode {
public:
    // fromJson names these fields in this order, so moving one here means moving it there too. A
    // new field also needs a getter and a line in toJson; equality picks it up by itself.
    struct Fields {
        QString id;
        int seasonNumber = 0;
        int episodeNumber = 0;
        QString title;
        std::chrono::microseconds duration{0};
        MediaSource source;
        // Path of a WebVTT file shipped as an application asset.
        std::optional<QString> subtitleAsset;
        // Each mark is optional on its own, so a start may come without an end; code using the
        // pair has to check both.
        std::optional<std::chrono::microseconds> introStart;
        std::optional<std::chrono::microseconds> introEnd;
        std::optional<std::chrono::microseconds> recapEnd;
        std::optional<QString> artworkUrl;
        std::optional<QString> synopsis;

        bool operator==(const Fields &) const = default;
    };

    explicit Episode(Fields fields) : m_fields(std::move(fields)) {}

    static Episode fromJson(const QJsonObject &json);
    // Durations and marks are written in whole milliseconds; absent marks are left out.
    QJsonObject toJson() const;

    // References returned here and below point into this episode and end with it.
    const QString &id() const { return m_fields.id; }
    int seasonNumber() const { return m_fields.seasonNumber; }
    int episodeNumber() const { return m_fields.episodeNumber; }
    const QString &title() const { return m_fields.title; }
    std::chrono::microseconds duration() const { return m_fields.duration; }
    const MediaSource &source() const { return m_fields.source; }
    const std::optional<QString> &subtitleAsset() const { return m_fields.subtitleAsset; }
    const std::optional<std::chrono::microseconds> &introStart() const { return m_fields.introStart; }
    const std::optional<std::chrono::microseconds> &introEnd() const { return m_fields.introEnd; }
    const std::optional<std::chrono::microseconds> &recapEnd() const { return m_fields.recapEnd; }
    const std::optional<QString> &artworkUrl() const { return m_fields.artworkUrl; }
    const std::optional<QString> &synopsis() const { return m_fields.synopsis; }

    bool operator==(const Episode &) const = default;

private:
    Fields m_fields;
};

}

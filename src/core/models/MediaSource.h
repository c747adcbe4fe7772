#pragma once

#include <QJsonObject>
#include <QUrl>
#include <chrono>
#include <optional>

namespace zel {

// Where an item's media is, and how long it plays.
class MediaSource {
public:
    MediaSource(std::optional<QUrl> audioUrl, std::optional<QUrl> videoUrl, std::chrono::microseconds duration)
        : m_audioUrl(std::move(audioUrl)), m_videoUrl(std::move(videoUrl)), m_duration(duration)
    {
    }

    // Throws FormatException for a missing duration, a value of the wrong type or an
    // address that is not a URL.
    static MediaSource fromJson(const QJsonObject &json);
    // The duration is written in whole milliseconds, truncated.
    QJsonObject toJson() const;

    const std::optional<QUrl> &audioUrl() const { return m_audioUrl; }
    const std::optional<QUrl> &videoUrl() const { return m_videoUrl; }
    std::chrono::microseconds duration() const { return m_duration; }

    bool operator==(const MediaSource &) const = default;

private:
    std::optional<QUrl> m_audioUrl;
    std::optional<QUrl> m_videoUrl;
    std::chrono::microseconds m_duration{};
};

size_t qHash(const MediaSource &source, size_t seed = 0);

}

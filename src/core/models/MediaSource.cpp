/*
 * Converts a media source to and from JSON and hashes it. Both addresses may be absent, while the
 * duration must be given.
 */
#include "MediaSource.h"

#include "JsonFields.h"
#include "ValueHash.h"

namespace zel {
namespace {

constexpr QLatin1StringView kAudioUrl("audioUrl");
constexpr QLatin1StringView kVideoUrl("videoUrl");
constexpr QLatin1StringView kDurationMs("durationMs");

std::optional<QUrl> optionalUrl(const QJsonObject &json, QLatin1StringView key)
{
    const auto text = json::optionalString(json, key);
    // An absent address stays absent rather than becoming an empty QUrl, and equality and the hash
    // tell the two apart.
    if (!text)
        return std::nullopt;
    const QUrl url(*text);
    // Empty text is an empty address, not a malformed one.
    if (!url.isValid() && !text->isEmpty())
        throw FormatException(QStringLiteral("\"%1\" is not a valid URL").arg(key));
    return url;
}

}

MediaSource MediaSource::fromJson(const QJsonObject &json)
{
    return MediaSource{optionalUrl(json, kAudioUrl), optionalUrl(json, kVideoUrl),
                       json::requireMilliseconds(json, kDurationMs)};
}

QJsonObject MediaSource::toJson() const
{
    QJsonObject json;
    // An address that is not set leaves its key out, which fromJson reads back as absent.
    if (m_audioUrl)
        json.insert(kAudioUrl, m_audioUrl->toString(QUrl::FullyEncoded));
    if (m_videoUrl)
        json.insert(kVideoUrl, m_videoUrl->toString(QUrl::FullyEncoded));
    // The cast rounds toward zero: 1999 microseconds are written as 1, so a value with a part
    // below one millisecond does not survive a round trip.
    json.insert(kDurationMs, qint64(std::chrono::duration_cast<std::chrono::milliseconds>(m_duration).count()));
    return json;
}

size_t qHash(const MediaSource &source, size_t seed)
{
    return ValueHash(seed).add(source.audioUrl(), source.videoUrl(), source.duration()).result();
}

}

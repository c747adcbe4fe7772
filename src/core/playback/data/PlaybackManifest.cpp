/*
 * Parses a playback manifest and chooses the variant to stream or the file to download. fromJson()
 * drops list entries it cannot read, and the choosers then search the stored lists in manifest
 * order. isAudio() steers bestFor() and bestDownloadFor(): audio ignores the wanted quality, while
 * video starts from it and, for streaming, prefers what the device can decode. withExpiresAt()
 * changes a copy, so a manifest already handed out keeps its values.
 */
#include "PlaybackManifest.h"

#include "base/Clock.h"
#include "base/NetworkTypeSignal.h"
#include "core/models/JsonFields.h"
#include "core/playback/decode/DecodeCapability.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <array>
#include <functional>

namespace zel {
namespace {

using namespace Qt::StringLiterals;

// Best first.
constexpr std::array qualityPreference{StreamQuality::fhd, StreamQuality::hd, StreamQuality::sd};

constexpr int cellularAudioKbps = 128;
constexpr double nearlyFinishedShare = 0.98;

bool isAudioUrl(const QUrl &url)
{
    static const std::array extensions{".mp3"_L1, ".m4a"_L1, ".aac"_L1, ".flac"_L1,
                                       ".ogg"_L1, ".oga"_L1, ".opus"_L1, ".wav"_L1};
    // Only the path is tested, in lower case, so "/a/Song.MP3?sig=1" counts as audio.
    const QString path = url.path().toLower();
    return std::any_of(extensions.begin(), extensions.end(), [&](auto ext) { return path.endsWith(ext); });
}

bool isAudioVariant(const PlaybackVariant &variant)
{
    const QString mime = variant.mimeType.toLower();
    if (mime.startsWith("audio/"_L1))
        return true;
    if (mime.startsWith("video/"_L1))
        return false;
    // Playlists use "mpegurl" types for sound and picture alike, so the extension decides; one
    // ending in ".m3u8" is not taken for audio.
    return mime.contains("mpegurl"_L1) && isAudioUrl(variant.url);
}

// Reads one list of the manifest, dropping the elements that do not read.
template<typename Entry>
QList<Entry> readEntries(const std::optional<QJsonArray> &array, QLatin1StringView list)
{
    if (!array)
        return {};
    return json::decodeRecords(*array, list, [](const QJsonObject &element) {
        if (auto entry = Entry::tryFromJson(element))
            return *std::move(entry);
        // Thrown inside the callback for one element, so the rest of the list can still be read.
        throw FormatException(QStringLiteral("no usable url"));
    });
}

using VariantFilter = std::function<bool(const PlaybackVariant &)>;

std::optional<PlaybackVariant> firstOfQuality(const QList<PlaybackVariant> &variants, StreamQuality quality,
                                              const VariantFilter &filter)
{
    // Variants hold their quality as text, so the wanted one is turned into text once. Among equal
    // qualities the first in the manifest that passes the filter wins.
    const QString wire = wireValue(quality);
    for (const PlaybackVariant &variant : variants) {
        if (variant.quality == wire && filter(variant))
            return variant;
    }
    return std::nullopt;
}

// Tries the wanted quality, then the others best first: for hd the order is hd, fhd, sd, so a
// missing hd goes to the heavier fhd before sd.
std::optional<PlaybackVariant> bestOf(const QList<PlaybackVariant> &variants, StreamQuality wanted,
                                      const VariantFilter &filter)
{
    if (auto exact = firstOfQuality(variants, wanted, filter))
        return exact;
    for (StreamQuality fallback : qualityPreference) {
        if (fallback == wanted)
            continue;
        if (auto found = firstOfQuality(variants, fallback, filter))
            return found;
    }
    return std::nullopt;
}

// Any answer short of avoided passes.
bool isPlayable(Playability playability) { return playability != Playability::avoided; }

}

QString wireValue(StreamQuality quality) { return enumName(quality); }

PlaybackManifest::PlaybackManifest(QList<PlaybackVariant> variants, QList<ManifestSubtitle> subtitles,
                                   QList<ManifestDownloadQuality> downloadQualities, bool downloadable,
                                   std::optional<std::chrono::milliseconds> resumeFrom,
                                   std::optional<QDateTime> expiresAt)
    : m_variants(std::move(variants)), m_subtitles(std::move(subtitles)),
      m_downloadQualities(std::move(downloadQualities)), m_downloadable(downloadable),
      m_resumeFrom(resumeFrom), m_expiresAt(std::move(expiresAt))
{
}

PlaybackManifest PlaybackManifest::fromJson(const QJsonObject &data)
{
    // The download list sits one level deeper; when "download" is missing or not an object, the
    // list stays empty and the rest is still read.
    const QJsonValue download = data.value("download"_L1);
    auto variants = readEntries<PlaybackVariant>(json::optionalArray(data, "variants"_L1), "variants"_L1);
    auto subtitles = readEntries<ManifestSubtitle>(json::optionalArray(data, "subtitles"_L1), "subtitles"_L1);
    auto downloads = readEntries<ManifestDownloadQuality>(
        download.isObject() ? json::optionalArray(download.toObject(), "qualities"_L1) : std::nullopt,
        "download qualities"_L1);
    const bool downloadable = json::boolOr(data, "downloadable"_L1, false);
    std::optional<std::chrono::milliseconds> resumeFrom;
    if (const auto ms = json::optionalInteger(data, "resume_from_ms"_L1))
        resumeFrom = std::chrono::milliseconds(*ms);
    std::optional<QDateTime> expiresAt;
    if (const auto text = json::optionalString(data, "expires_at"_L1)) {
        // An unreadable date leaves the manifest without an expiry, and isStale() is then false
        // for it at any time.
        const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (parsed.isValid())
            expiresAt = parsed;
    }
    return PlaybackManifest(std::move(variants), std::move(subtitles), std::move(downloads), downloadable,
                            resumeFrom, expiresAt);
}

bool PlaybackManifest::isAudio() const
{
    // all_of is true for an empty list, hence the emptiness checks: a manifest with neither
    // variants nor downloads is not audio. Downloads count only when there are no variants, and a
    // single non-audio entry in the list used makes the answer false.
    if (!m_variants.isEmpty())
        return std::all_of(m_variants.begin(), m_variants.end(), isAudioVariant);
    return !m_downloadQualities.isEmpty()
           && std::all_of(m_downloadQualities.begin(), m_downloadQualities.end(),
                          [](const ManifestDownloadQuality &entry) { return isAudioUrl(entry.url); });
}

std::optional<PlaybackVariant> PlaybackManifest::bestFor(StreamQuality wanted, bool preferCellularAudio) const
{
    const auto anyVariant = [](const PlaybackVariant &) { return true; };
    if (isAudio()) {
        if (preferCellularAudio) {
            // Only exactly 128 kbps matches; with 96 and 160 alone, the normal audio choice below
            // applies.
            for (const PlaybackVariant &variant : m_variants) {
                if (variant.bitrateKbps == cellularAudioKbps)
                    return variant;
            }
        }
        // Audio starts at fhd whatever the caller wanted, then tries hd and sd, with no decode
        // check.
        return bestOf(m_variants, StreamQuality::fhd, anyVariant);
    }
    const DecodeCapability &capability = deviceDecodeCapability();
    const auto playable = [&](const PlaybackVariant &variant) { return isPlayable(capability.decodeOf(variant)); };
    if (auto chosen = bestOf(m_variants, wanted, playable))
        return chosen;
    // A variant the device should avoid is still better than none. The result is empty only when
    // no variant has the wanted quality or one from the preference list.
    return bestOf(m_variants, wanted, anyVariant);
}

// Steps down from the current quality: from fhd it tries hd, then sd; from sd nothing is left. A
// quality text outside the preference list has no place to step down from and gives none.
std::optional<PlaybackVariant> PlaybackManifest::lighterThan(const PlaybackVariant &current,
                                                             const DecodeCapability &capability) const
{
    const auto position = std::find_if(qualityPreference.begin(), qualityPreference.end(),
                                       [&](StreamQuality quality) { return wireValue(quality) == current.quality; });
    if (position == qualityPreference.end())
        return std::nullopt;
    const auto lighterPlayable = [&](const PlaybackVariant &variant) {
        // The same URL listed under a lower quality would change nothing, so it is skipped.
        return variant.url != current.url && isPlayable(capability.decodeOf(variant));
    };
    for (auto quality = std::next(position); quality != qualityPreference.end(); ++quality) {
        if (auto found = firstOfQuality(m_variants, *quality, lighterPlayable))
            return found;
    }
    return std::nullopt;
}

// Moves the first choice to the front, so a wanted sd gives the order sd, fhd, hd, and takes the
// first entry that matches. Unlike bestFor(), it does not ask what the device can decode.
std::optional<ManifestDownloadQuality> PlaybackManifest::bestDownloadFor(StreamQuality wanted) const
{
    const StreamQuality first = isAudio() ? StreamQuality::fhd : wanted;
    QList<StreamQuality> order{first};
    for (StreamQuality quality : qualityPreference) {
        if (quality != first)
            order.append(quality);
    }
    for (StreamQuality quality : order) {
        const QString wire = wireValue(quality);
        for (const ManifestDownloadQuality &entry : m_downloadQualities) {
            if (entry.quality == wire)
                return entry;
        }
    }
    return std::nullopt;
}

// Keeps the first variant of each quality text in manifest order: hd, fhd, hd gives hd, fhd. Texts
// outside the preference list are kept too.
QList<PlaybackVariant> PlaybackManifest::distinctVariants() const
{
    QList<PlaybackVariant> distinct;
    QSet<QString> seen;
    for (const PlaybackVariant &variant : m_variants) {
        if (!seen.contains(variant.quality)) {
            seen.insert(variant.quality);
            distinct.append(variant);
        }
    }
    return distinct;
}

bool PlaybackManifest::isStale(std::chrono::seconds grace) const
{
    if (!m_expiresAt)
        return false;
    // With a grace of 60 s, a manifest that expires at 12:00:00 is stale from 11:59:00 on.
    return appClock().now() >= m_expiresAt->addSecs(-grace.count());
}

PlaybackManifest PlaybackManifest::withExpiresAt(const QDateTime &expiresAt) const
{
    PlaybackManifest copy = *this;
    copy.m_expiresAt = expiresAt;
    return copy;
}

std::optional<std::chrono::microseconds> clampResumePosition(std::optional<std::chrono::microseconds> resume,
                                                             std::chrono::microseconds duration)
{
    using namespace std::chrono;
    // Without a known duration there is no end to clamp to, so no resume position is given.
    if (!resume || *resume <= microseconds::zero() || duration <= microseconds::zero())
        return std::nullopt;
    const microseconds clamped = std::min(*resume, duration);
    const auto clampedMs = duration_cast<milliseconds>(clamped).count();
    const auto durationMs = duration_cast<milliseconds>(duration).count();
    // For a 100 s item the limit is 98,000 ms: 97.9 s resumes, 98 s gives none. A position past
    // the end was cut to the duration above, so it gives none as well.
    if (clampedMs >= nearlyFinishedShare * durationMs)
        return std::nullopt;
    return clamped;
}

// An unknown network type counts as not cellular.
bool preferCellularAudio() { return networkTypeSignal().onCellular().value_or(false); }

}

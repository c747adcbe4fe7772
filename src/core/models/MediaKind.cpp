/*
 * Translates kinds to names and back through one table searched in either direction, and assigns
 * each kind its artwork frame.
 */
#include "MediaKind.h"

#include <array>
#include <utility>

namespace zel {
namespace {

// A new kind needs a row here and a larger array size; without the row, mediaKindName would reach
// Q_UNREACHABLE, which is undefined behaviour.
constexpr std::array<std::pair<MediaKind, QLatin1StringView>, 6> kNames{{
    {MediaKind::song, QLatin1StringView("song")},
    {MediaKind::album, QLatin1StringView("album")},
    {MediaKind::movie, QLatin1StringView("movie")},
    {MediaKind::series, QLatin1StringView("series")},
    {MediaKind::podcast, QLatin1StringView("podcast")},
    {MediaKind::artist, QLatin1StringView("artist")},
}};

}

QString mediaKindName(MediaKind kind)
{
    for (const auto &[candidate, name] : kNames) {
        if (candidate == kind)
            return name;
    }
    Q_UNREACHABLE();
}

std::optional<MediaKind> mediaKindFromName(QStringView name)
{
    for (const auto &[kind, candidate] : kNames) {
        // The match is exact, so "Movie" gives nothing.
        if (name == candidate)
            return kind;
    }
    return std::nullopt;
}

MediaShape shape(MediaKind kind)
{
    // With no default label, compilers can warn when a new kind has no case.
    switch (kind) {
    case MediaKind::movie:
    case MediaKind::series:
        return MediaShape::poster;
    case MediaKind::artist:
        return MediaShape::circle;
    case MediaKind::song:
    case MediaKind::album:
    case MediaKind::podcast:
        return MediaShape::square;
    }
    Q_UNREACHABLE();
}

}

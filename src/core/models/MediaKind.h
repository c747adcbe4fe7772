#pragma once

#include <QString>
#include <optional>

namespace zel {

// The kind of a catalogue item. Stored and sent by name, never by position.
enum class MediaKind { song, album, movie, series, podcast, artist };

// The frame a kind's artwork is drawn in.
enum class MediaShape { poster, square, circle };

QString mediaKindName(MediaKind kind);
// The kind with exactly this name, or nothing.
std::optional<MediaKind> mediaKindFromName(QStringView name);

MediaShape shape(MediaKind kind);

}

#pragma once

#include <QMetaType>
#include <QString>

namespace zel {

// The order of both enumerations is part of their meaning: keep it.
enum class PlaybackErrorKind {
    transient,            // worth retrying; every error the coordinator holds has this kind
    unsupportedContainer, // this player cannot play the media (the banner offers another player)
};

enum class PlaybackErrorCode {
    noUrl,
    unsupportedContainer,
    network,
    decode,
    premiumBlock,
    http4xx,
    http5xx,
    timeout,
    unknown,
};

// The value analytics receives for a code ("no_url", "http_4xx", ...).
QString wireValue(PlaybackErrorCode code);

// One playback failure as the engine emits it and the interface shows it. The message is
// the engine's text (with URLs already scrubbed) or a localised text.
struct PlaybackError {
    QString message;
    PlaybackErrorKind kind = PlaybackErrorKind::transient;
    PlaybackErrorCode code = PlaybackErrorCode::unknown;

    friend bool operator==(const PlaybackError &, const PlaybackError &) = default;
};

}

Q_DECLARE_METATYPE(zel::PlaybackError)

/*
 * Maps each playback error code to the fixed text analytics receives, independent of the
 * enumerator's own spelling.
 */
#include "PlaybackError.h"

namespace zel {

QString wireValue(PlaybackErrorCode code)
{
    switch (code) {
    case PlaybackErrorCode::noUrl: return QStringLiteral("no_url");
    case PlaybackErrorCode::unsupportedContainer: return QStringLiteral("unsupported_container");
    case PlaybackErrorCode::network: return QStringLiteral("network");
    case PlaybackErrorCode::decode: return QStringLiteral("decode");
    case PlaybackErrorCode::premiumBlock: return QStringLiteral("premium_block");
    case PlaybackErrorCode::http4xx: return QStringLiteral("http_4xx");
    case PlaybackErrorCode::http5xx: return QStringLiteral("http_5xx");
    case PlaybackErrorCode::timeout: return QStringLiteral("timeout");
    case PlaybackErrorCode::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumeration. With no default label above, compilers can
    // warn about an enumerator without a case.
    return QStringLiteral("unknown");
}

}

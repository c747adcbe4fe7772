/*
 * Classifies a player's error text by trying one status pattern and then word lists in a fixed
 * order, where the first hit decides.
 */
#include "PlaybackErrorClassifier.h"

#include <QRegularExpression>

#include <initializer_list>

namespace zel {
namespace {

bool containsAny(const QString &text, std::initializer_list<QLatin1StringView> needles)
{
    for (const auto needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

}

PlaybackErrorCode classifyNativePlaybackError(const QString &text)
{
    // The status must follow "http" or "error" within 12 non-digit characters, so that
    // "http/1.1 404" (the version digits break the run) does not count as a status.
    static const QRegularExpression status(QStringLiteral(R"(\b(?:http|error)\D{0,12}([45])\d\d\b)"));

    // The pattern and the word lists are lower case and matched case-sensitively.
    const QString lower = text.toLower();
    // "HTTP error 503" captures the 5 and gives http5xx.
    if (const auto match = status.match(lower); match.hasMatch())
        return match.capturedView(1) == u"4" ? PlaybackErrorCode::http4xx : PlaybackErrorCode::http5xx;
    // Tested before the network words, so "connection timed out" counts as a timeout.
    if (containsAny(lower, {QLatin1StringView("timed out"), QLatin1StringView("timeout")}))
        return PlaybackErrorCode::timeout;
    if (containsAny(lower, {QLatin1StringView("network"), QLatin1StringView("connection"), QLatin1StringView("resolve"),
                            QLatin1StringView("tcp"), QLatin1StringView("tls")}))
        return PlaybackErrorCode::network;
    if (containsAny(lower, {QLatin1StringView("unrecognized file format"), QLatin1StringView("no demuxer"),
                            QLatin1StringView("unsupported")}))
        return PlaybackErrorCode::unsupportedContainer;
    // "decod" covers decoder and decoding alike. "Unsupported codec" never gets here, as
    // "unsupported" has already matched above.
    if (containsAny(lower, {QLatin1StringView("decod"), QLatin1StringView("codec")}))
        return PlaybackErrorCode::decode;
    return PlaybackErrorCode::unknown;
}

}

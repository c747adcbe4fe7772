/*
 * Translates between the player's own values and the strings MPRIS uses: bus name, track paths and
 * loop modes. The functions keep no state, so the same input gives the same text, which lets a
 * track id be compared by building it again.
 */
#include "MprisNames.h"

namespace zel {

QString mprisServiceName(const QString &appName)
{
    QString element;
    for (const QChar c : appName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')
            element.append(c);
    }
    // A bus name element may not be empty or start with a digit: "9 Lives" gives "_9lives".
    if (element.isEmpty() || element.front().isDigit())
        element.prepend(u'_');
    return QStringLiteral("org.mpris.MediaPlayer2.") + element;
}

QString mprisPathElement(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("_");
    QString escaped;
    for (const char byte : text.toUtf8()) {
        // Plain char may be signed; unsigned keeps bytes above 127 at two hex digits, so "é"
        // becomes "_c3_a9". An underscore itself becomes "_5f".
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            escaped.append(QChar(c));
        else
            escaped.append(QStringLiteral("_%1").arg(c, 2, 16, QLatin1Char('0')));
    }
    return escaped;
}

QString mprisTrackId(const QString &appName, const QString &itemId)
{
    return QStringLiteral("/%1/track/%2").arg(mprisPathElement(appName.toLower()), mprisPathElement(itemId));
}

QString mprisLoopStatus(MediaSessionLoop loop)
{
    switch (loop) {
    case MediaSessionLoop::track: return QStringLiteral("Track");
    case MediaSessionLoop::playlist: return QStringLiteral("Playlist");
    case MediaSessionLoop::none: break;
    }
    return QStringLiteral("None");
}

std::optional<MediaSessionLoop> mediaSessionLoop(const QString &loopStatus)
{
    // Searching through mprisLoopStatus keeps both directions in step; the match is
    // case-sensitive.
    for (const MediaSessionLoop loop : {MediaSessionLoop::none, MediaSessionLoop::track, MediaSessionLoop::playlist}) {
        if (mprisLoopStatus(loop) == loopStatus)
            return loop;
    }
    return std::nullopt;
}

}

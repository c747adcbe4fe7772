#include "UrlScrubber.h"

#include <QRegularExpression>

#include <algorithm>

namespace zel {

QString scrubUrls(const QString &text)
{
    // A scheme followed by "://", then everything up to whitespace, a quote or an angle
    // bracket: the way URLs appear inside libmpv, ffmpeg and HTTP stack messages.
    static const QRegularExpression url(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>]*)"));
    static const QRegularExpression userInfo(QStringLiteral(R"(^([^:]+://)[^/@]*@)"));

    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = url.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        QString found = match.captured();
        const auto cut = std::find_if(found.cbegin(), found.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
        found.truncate(cut - found.cbegin());
        found.replace(userInfo, QStringLiteral("\\1"));
        result += found;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

}

/*
 * Turns a drawn size into what to request and what to decode: the w parameter of a media-file URL
 * becomes one of a few standard widths, and a logical size becomes whole device pixels. Both paths
 * reject sizes that are not positive finite numbers.
 */
#include "ArtworkUrl.h"

#include <QRegularExpression>
#include <cmath>

namespace zel {

int snapArtworkWidth(int cap, double target)
{
    for (int width : ArtworkUrlTokens::widths) {
        // The widths rise, so the first one that fits is the smallest. With a cap of 768, a target
        // of 300 gives 440, while 900 reaches 1280, passes the cap and gives 768.
        if (width > cap)
            return cap;
        if (width >= target)
            return width;
    }
    return cap;
}

QString artworkUrlForSize(const QString &url, double logicalWidth, double devicePixelRatio)
{
    if (!url.contains(QLatin1String("/media-file/")))
        return url;
    static const QRegularExpression widthParameter(QStringLiteral("([?&])w=(\\d+)"));
    const QRegularExpressionMatch match = widthParameter.match(url);
    if (!match.hasMatch())
        return url;
    const double target = logicalWidth * devicePixelRatio;
    if (!std::isfinite(target) || target <= 0)
        return url;
    bool ok = false;
    const qlonglong own = match.captured(2).toLongLong(&ok);
    // Only a URL that already asks for 1280 or more may get 1280; a number too big to parse falls
    // to 768.
    const int cap = ok && own >= ArtworkUrlTokens::largeCap ? ArtworkUrlTokens::largeCap : ArtworkUrlTokens::smallCap;
    const int snapped = snapArtworkWidth(cap, target);
    if (ok && snapped == own)
        return url;
    QString result = url;
    result.replace(match.capturedStart(0), match.capturedLength(0),
                   match.captured(1) + QStringLiteral("w=") + QString::number(snapped));
    return result;
}

std::optional<QSize> artworkDecodeSize(const QSizeF &logicalSize, double devicePixelRatio)
{
    const double width = logicalSize.width() * devicePixelRatio;
    const double height = logicalSize.height() * devicePixelRatio;
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return std::nullopt;
    const QSize size(int(std::lround(width)), int(std::lround(height)));
    // A positive size under half a pixel, such as 0.4, rounds to 0 and is refused here.
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

}

/*
 * Builds artist links from loose JSON values. The constructor is private, so outside code gets a
 * new link through tryParse and its address check.
 */
#include "ArtistLink.h"

#include "base/WebUrl.h"

#include <QUrl>

namespace zel {

std::optional<ArtistLink> ArtistLink::tryParse(const QJsonValue &type, const QJsonValue &url)
{
    if (!url.isString())
        return std::nullopt;
    // Trimmed before the check, because strict parsing does not tidy up the text.
    const QString address = url.toString().trimmed();
    if (!isSafeUrl(address))
        return std::nullopt;
    // A type that is not text is treated like an empty one.
    QString kind = type.isString() ? type.toString().trimmed().toLower() : QString();
    if (kind.isEmpty())
        kind = QStringLiteral("website");
    return ArtistLink(std::move(kind), address);
}

bool ArtistLink::isSafeUrl(const QString &text)
{
    return isWebUrl(QUrl(text, QUrl::StrictMode));
}

QJsonObject ArtistLink::toJson() const
{
    return {{QStringLiteral("type"), m_type}, {QStringLiteral("url"), m_url}};
}

size_t qHash(const ArtistLink &link, size_t seed) { return qHashMulti(seed, link.type(), link.url()); }

}

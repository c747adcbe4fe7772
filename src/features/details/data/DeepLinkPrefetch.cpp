/*
 * Recognizes links that open a detail page and starts loading that title early. The link's path is
 * first reduced to a type and an id, and only a valid pair is passed on to the service's
 * repository.
 */
#include "DeepLinkPrefetch.h"

#include "DetailFormatters.h"
#include "RemoteDetailRepository.h"

#include <QStringList>

namespace zel {

std::optional<DetailRequest> primaryDetailRequestFor(const QUrl &link)
{
    static const QStringList detailTypes{QStringLiteral("track"), QStringLiteral("album"), QStringLiteral("movie"),
                                         QStringLiteral("series"), QStringLiteral("artist")};
    // Split before decoding, so an encoded "/" stays inside its segment.
    QStringList segments;
    for (const QString &segment : link.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    // Exactly a type and an id: "/album/a9/x" has three segments and is refused.
    if (segments.size() != 2 || !detailTypes.contains(segments.first()))
        return std::nullopt;
    const QString &type = segments.first();
    std::optional<QString> id = segments.at(1);
    // Only artist ids are checked as slugs; the other types take the decoded segment as it stands.
    if (type == QLatin1String("artist"))
        id = resolveArtistId(*id);
    if (!id || id->isEmpty())
        return std::nullopt;
    return DetailRequest{*id, type};
}

std::optional<DetailRequest> prefetchInitialDetail(const std::optional<QUrl> &link, const DetailRepository *repository)
{
    // The cast gives null for a null repository as well as for one of another type, so either ends
    // here without a request.
    const auto *remote = dynamic_cast<const RemoteDetailRepository *>(repository);
    if (!link || !remote)
        return std::nullopt;
    std::optional<DetailRequest> request = primaryDetailRequestFor(*link);
    if (request)
        remote->prefetchMedia(request->id, request->type);
    return request;
}

}

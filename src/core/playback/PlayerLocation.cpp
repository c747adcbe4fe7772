/*
 * Writes the full player's item into a page address and turns such an id and kind back into an
 * item. Both directions share one kind text for podcast episodes. resolve() tries the registry,
 * then the built-in catalogue, then the detail fetch.
 */
#include "PlayerLocation.h"

#include "base/ProcessServices.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"

#include <QUrlQuery>

namespace zel {

namespace {

const QString kPodcastEpisodeKind = QStringLiteral("podcast_episode");

QString deepLinkKindOf(const MediaItem &item)
{
    return item.isPodcastEpisode() ? kPodcastEpisodeKind : mediaKindName(item.kind());
}

bool fitsDeepLinkKind(const MediaItem &item, const QString &kind)
{
    if (kind == kPodcastEpisodeKind)
        return item.isPodcastEpisode();
    // Only episodes are told apart from the rest: a known song passes for kind "movie", as the id
    // decides there.
    if (kind == QLatin1String("podcast"))
        return !item.isPodcastEpisode();
    return true;
}

}

QUrl playerLocation(const QUrl &location, const std::optional<MediaItem> &item)
{
    QUrlQuery query(location);
    for (const char *name : {"player", "kind", "t"})
        query.removeAllQueryItems(QString::fromLatin1(name));
    if (item) {
        query.addQueryItem(QStringLiteral("player"), item->id());
        query.addQueryItem(QStringLiteral("kind"), deepLinkKindOf(*item));
    }
    // Starts empty, so scheme, host and fragment are dropped: path "/music" with query "x=1&t=30"
    // and no item gives "/music?x=1".
    QUrl answer;
    answer.setPath(location.path());
    if (!query.isEmpty())
        answer.setQuery(query);
    return answer;
}

QCoro::Task<std::optional<MediaItem>> PlayerDeepLinkResolver::resolve(QString id, QString kind) const
{
    std::optional<MediaItem> known = mediaItemRegistry().lookup(id);
    if (!known) {
        const auto catalogued = sampleFallbackById().constFind(id);
        if (catalogued != sampleFallbackById().cend())
            known = *catalogued;
    }
    // A known item of the wrong kind is not returned; the fetch below may still find the right
    // one.
    if (known && fitsDeepLinkKind(*known, kind))
        co_return known;
    if (!m_fetch)
        co_return std::nullopt;
    const bool fetchable = kind == QLatin1String("song") || kind == QLatin1String("movie") || kind == QLatin1String("podcast");
    if (!fetchable)
        co_return std::nullopt;
    auto fetching = m_fetch(id, kind);
    co_return co_await std::move(fetching);
}

PlayerDeepLinkResolver &playerDeepLinkResolver()
{
    return ProcessServices::get([] { return std::make_unique<PlayerDeepLinkResolver>(); });
}

}

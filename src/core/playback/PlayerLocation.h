#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>
#include <optional>

namespace zel {

// The address of a page with the full player's item in it: the page's own query
// without "player", "kind" and "t", plus "player" = the item's id and "kind" = its kind
// ("podcast_episode" for a podcast episode). Without an item, the player leaves the
// address.
QUrl playerLocation(const QUrl &location, const std::optional<MediaItem> &item);

// Turns a player deep link ("player" id, "kind" text) back into an item: an item this
// run has seen or the built-in catalogue holds when it fits the kind, else the detail
// service's song, movie or podcast. The id reaches the service only as the argument of
// the detail fetch, which puts it into its path as one encoded segment.
class PlayerDeepLinkResolver {
public:
    // The detail service's item of an id for a kind ("song", "movie", "podcast"); none
    // for other kinds. Failures pass to the caller.
    using DetailFetch = std::function<QCoro::Task<std::optional<MediaItem>>(QString id, QString kind)>;

    explicit PlayerDeepLinkResolver(DetailFetch fetch = {}) : m_fetch(std::move(fetch)) {}
    void setDetailFetch(DetailFetch fetch) { m_fetch = std::move(fetch); }

    QCoro::Task<std::optional<MediaItem>> resolve(QString id, QString kind) const;

private:
    DetailFetch m_fetch;
};

// The process resolver; until start-up gives it the detail service it knows only the
// items seen and the built-in catalogue.
PlayerDeepLinkResolver &playerDeepLinkResolver();

}

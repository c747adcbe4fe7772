/*
 * Opens a media item either by playing it or by sending a router to its detail page. Playback goes
 * through a replaceable function held for the whole process, so this code needs no player of its
 * own; openMediaItem sees to the registration first and then picks the way.
 */
#include "OpenMediaItem.h"

#include "HistoryService.h"
#include "base/ProcessServices.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/network/PathSegment.h"
#include "platform/router/RouterView.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcOpen, "zel.navigation")

GatedPlayEntry &gatedPlayEntry()
{
    return ProcessServices::get([] { return std::make_unique<GatedPlayEntry>(); });
}

const char *detailPathPrefix(MediaKind kind)
{
    // Without a default case, compilers that check enum switches can point out a kind added later
    // without a path.
    switch (kind) {
    case MediaKind::song:
        return "/track/";
    case MediaKind::album:
        return "/album/";
    case MediaKind::movie:
        return "/movie/";
    case MediaKind::series:
        return "/series/";
    case MediaKind::podcast:
        return "/podcast/";
    case MediaKind::artist:
        return "/artist/";
    }
    Q_UNREACHABLE();
    return "";
}

}

void setGatedPlayEntry(GatedPlayEntry entry) { gatedPlayEntry() = std::move(entry); }

void playThroughGatedEntry(QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options)
{
    if (gatedPlayEntry())
        gatedPlayEntry()(context, items, options);
    else
        qCDebug(lcOpen) << "no playback entry installed; nothing plays";
}

QString mediaDetailLocationFor(MediaKind kind, const QString &id)
{
    return QString::fromLatin1(detailPathPrefix(kind)) + pathSegment(id);
}

QString mediaDetailLocation(const MediaItem &item) { return mediaDetailLocationFor(item.kind(), item.id()); }

void openMediaItem(QWidget *context, const MediaItem &item)
{
    MediaItemRegistry &registry = mediaItemRegistry();
    // An item already registered under this id is left as it is, not overwritten by this one.
    if (!registry.lookup(item.id()))
        registry.registerItem(item);

    if (item.isPodcastEpisode()) {
        playThroughGatedEntry(context, {item});
        return;
    }
    Router *router = RouterView::routerOf(context);
    if (!router)
        router = appHistory().router();
    if (router)
        router->go(mediaDetailLocation(item));
}

}

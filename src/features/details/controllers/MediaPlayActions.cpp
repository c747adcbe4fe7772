/*
 * Turns a tapped item into a callback that plays through playThroughGatedEntry, or into nullopt
 * when there is nothing to play. The two functions hand over to each other: an album goes from the
 * card to the media action, a song from the media to the card action. This ends after one hop
 * because mediaPlayRoute gives cardQueue to songs alone.
 */
#include "MediaPlayActions.h"

#include "MediaPlayLists.h"
#include "core/navigation/OpenMediaItem.h"
#include "features/details/data/AppDetailRepository.h"

#include <QPointer>
#include <QWidget>

namespace zel {

std::optional<PlayAction> cardPlayAction(QWidget *context, const QList<MediaItem> &items, qsizetype index)
{
    if (index < 0 || index >= items.size())
        return std::nullopt;
    if (items.at(index).kind() == MediaKind::album)
        return mediaPlayAction(context, items, index);
    const std::optional<CardPlayQueue> queue = cardPlayQueue(items, index);
    if (!queue)
        return std::nullopt;
    // The queue is built now and copied into the callback, so it no longer depends on the caller's
    // list. The QPointer becomes null if the widget is destroyed before the press.
    return PlayAction([target = QPointer<QWidget>(context), queue = *queue] {
        GatedPlayOptions options;
        options.startIndex = int(queue.startIndex);
        playThroughGatedEntry(target, queue.queue, options);
    });
}

std::optional<PlayAction> mediaPlayAction(QWidget *context, const QList<MediaItem> &items, qsizetype index)
{
    if (index < 0 || index >= items.size())
        return std::nullopt;
    const MediaItem item = items.at(index);
    const QPointer<QWidget> target(context);
    switch (mediaPlayRoute(item)) {
    case MediaPlayRoute::cardQueue:
        return cardPlayAction(context, items, index);
    case MediaPlayRoute::single:
        return PlayAction([target, item] { playThroughGatedEntry(target, {item}); });
    case MediaPlayRoute::fetchAlbum:
    case MediaPlayRoute::fetchSeries:
        return PlayAction([target, item] {
            GatedPlayOptions options;
            // Nothing is fetched when the action is created; the repository is also looked up only
            // when this function runs.
            options.fetchList = [item] { return fetchMediaPlayList(item, detailRepositoryOrSample()); };
            playThroughGatedEntry(target, {item}, options);
        });
    case MediaPlayRoute::none:
        break;
    }
    return std::nullopt;
}

}

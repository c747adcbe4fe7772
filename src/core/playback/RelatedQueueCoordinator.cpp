/*
 * Tops up a short song queue when the playback controller signals a change. onControllerChanged()
 * decides at once whether a fetch is due; topUp() then runs without being awaited, with m_busy
 * keeping it to one at a time. The queue is read afresh after the wait, as playback may have moved
 * on.
 */
#include "RelatedQueueCoordinator.h"

#include "core/cache/MediaItemRegistry.h"
#include "PlaybackController.h"
#include "PlaybackDefaults.h"

#include <QPointer>

namespace zel {

namespace {

constexpr int kRelatedLimit = 12;
constexpr qsizetype kRelatedTopUpBelow = 3;
constexpr qsizetype kRelatedHistoryExcluded = 10;

}

RelatedQueueCoordinator::RelatedQueueCoordinator(PlaybackController &controller, RelatedFetch fetch, QObject *parent)
    : QObject(parent), m_controller(controller), m_fetch(std::move(fetch))
{
}

void RelatedQueueCoordinator::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    connect(&m_controller, &ChangeNotifier::changed, this, &RelatedQueueCoordinator::onControllerChanged);
}

void RelatedQueueCoordinator::onControllerChanged()
{
    const PlaybackQueue &queue = m_controller.queue();
    const MediaItem &current = queue.current();
    if (m_busy || !queue.autoQueueEnabled() || current.kind() != MediaKind::song || m_lastSeed == current.id()
        || queue.upcoming().size() >= kRelatedTopUpBelow)
        return;
    // Both are set before the fetch, so changes signalled while topUp() runs start no second one.
    // The seed stays recorded after a failure too.
    m_busy = true;
    m_lastSeed = current.id();
    topUp(current);
}

// The seed is a copy because the queue it came from can change during the fetch.
QCoro::Task<void> RelatedQueueCoordinator::topUp(MediaItem seed)
{
    QPointer<RelatedQueueCoordinator> self(this);
    try {
        auto fetching = m_fetch(seed.id(), kRelatedLimit, QStringLiteral("related"));
        const QList<MediaItem> related = co_await std::move(fetching);
        if (!self)
            co_return;
        for (const MediaItem &item : related)
            mediaItemRegistry().registerItem(item);
        const PlaybackQueue &queue = m_controller.queue();
        // If the song changed meanwhile, the results stay registered but are not queued.
        if (!related.isEmpty() && queue.current().id() == seed.id()) {
            QList<MediaItem> exclude = queue.upcoming();
            const QList<MediaItem> &history = queue.history();
            // Takes the last ten entries: of 25, indexes 24 down to 15; of 4, all of them.
            for (qsizetype i = history.size() - 1; i >= 0 && i >= history.size() - kRelatedHistoryExcluded; --i)
                exclude.append(history.at(i));
            const auto blocked = playbackDefaults().maturityCheck;
            const QList<MediaItem> picks =
                autoQueuePicks(m_controller.isPremiumUnlocked(), related, queue.current(), exclude, blocked);
            for (const MediaItem &pick : picks)
                m_controller.addToQueue(pick);
        }
    } catch (const std::exception &) {
        // No related songs this time: the controller's own radio still fills the queue.
    }
    // Caught failures get here too; a flag left set would block every later top-up.
    if (self)
        m_busy = false;
}

}

/*
 * Copies the live queue into a QueueSnapshot and hands it to the store, at once or when a
 * restartable timer runs out. Both ways end in saveNow, which reads the queue, position and intent
 * through the hooks at the moment of writing, so a burst of changes is saved once in its final
 * state. wire has to come first; after clearPersisted nothing is saved until reopen or another
 * wire.
 */
#include "QueuePersistenceCoordinator.h"

#include "base/Clock.h"
#include "QueueStore.h"

namespace zel {
namespace {

QStringList queueIdsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const MediaItem &item : items)
        ids.append(item.id());
    return ids;
}

}

QueuePersistenceCoordinator::QueuePersistenceCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) {}

QueuePersistenceCoordinator::~QueuePersistenceCoordinator() = default;

std::optional<QueueSnapshot> QueuePersistenceCoordinator::wire(QueueStore &store, const QString &scope)
{
    m_store = &store;
    m_scope = scope;
    m_closed = false;
    return store.load(scope);
}

void QueuePersistenceCoordinator::scheduleSave()
{
    if (m_closed || !m_store)
        return;
    if (!m_timer) {
        m_timer = appClock().createTimer();
        QObject::connect(m_timer.get(), &ClockTimer::timeout, [this] { saveNow(); });
    }
    // Starting again restarts the wait: changes at 0 s and 1.5 s give one save at 3.5 s.
    m_timer->start(debounce);
}

void QueuePersistenceCoordinator::saveNow()
{
    // Direct callers do not pass through scheduleSave, so the closed and unwired cases are tested
    // here too.
    if (m_closed || !m_store)
        return;
    const PlaybackQueue &queue = m_hooks.queue();
    QueueSnapshot snapshot;
    snapshot.currentId = queue.current().id();
    snapshot.currentItem = queue.current();
    snapshot.upcomingIds = queueIdsOf(queue.upcoming());
    snapshot.upcomingItems = queue.upcoming();
    snapshot.historyIds = queueIdsOf(queue.history());
    snapshot.historyItems = queue.history();
    snapshot.repeatMode = queue.repeatMode();
    snapshot.shuffleEnabled = queue.shuffleEnabled();
    snapshot.autoQueueEnabled = queue.autoQueueEnabled();
    snapshot.savedAt = appClock().now().toLocalTime();
    snapshot.positionMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_hooks.positionToPersist()).count();
    snapshot.intent = m_hooks.intent();
    m_store->save(m_scope, snapshot);
}

bool QueuePersistenceCoordinator::cancelDebounce()
{
    // Read before the stop, which would make the timer inactive and lose the answer.
    const bool pending = m_timer && m_timer->isActive();
    if (m_timer)
        m_timer->stop();
    return pending;
}

void QueuePersistenceCoordinator::clearPersisted()
{
    // The pending save is dropped and the flag set before the entry is removed, so that no later
    // save writes the ended session back.
    cancelDebounce();
    m_closed = true;
    if (m_store)
        m_store->clear(m_scope);
}

}

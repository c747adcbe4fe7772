/*
 * Keeps the play order as a current item between a history and a list of upcoming items, next to
 * an unshuffled copy of the order. Moving through the queue shifts items between the first three,
 * while the copy serves to refill the queue under repeat-all and to undo a shuffle. The radio
 * picks at the end are computed from a catalogue without touching a queue.
 */
#include "PlaybackQueue.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace zel {

PlaybackQueue::PlaybackQueue(const QList<MediaItem> &items)
    : m_current(items.isEmpty() ? MediaItem(MediaItem::Fields{}) : items.constFirst()), m_upcoming(items.mid(1)),
      m_originalOrder(items)
{
}

std::optional<MediaItem> PlaybackQueue::advance(bool automatic)
{
    if (automatic && m_repeatMode == RepeatMode::one)
        return m_current;
    // With A, B, C played up to C, the refill gives A, B, C; C then goes to history, A becomes
    // current and B, C remain. Under shuffle the item just played may come first again.
    if (m_upcoming.isEmpty() && m_repeatMode == RepeatMode::all) {
        m_upcoming.append(m_originalOrder);
        if (m_shuffleEnabled)
            shuffleUpcoming();
    }
    if (m_upcoming.isEmpty())
        return std::nullopt;
    if (hasCurrent())
        m_history.append(m_current);
    m_current = m_upcoming.takeFirst();
    return m_current;
}

std::optional<MediaItem> PlaybackQueue::back()
{
    if (m_history.isEmpty())
        return std::nullopt;
    // Undoes an advance: history A, current B, upcoming C becomes current A, upcoming B, C.
    m_upcoming.prepend(m_current);
    m_current = m_history.takeLast();
    return m_current;
}

void PlaybackQueue::jumpTo(const MediaItem &item)
{
    if (item.id() == m_current.id())
        return;
    if (hasCurrent())
        m_history.append(m_current);
    // Entries ahead of the item stay: a jump to C in B, C, D leaves B, D. The unshuffled order is
    // not touched.
    m_upcoming.removeIf([&](const MediaItem &entry) { return entry.id() == item.id(); });
    m_current = item;
}

void PlaybackQueue::resetTo(const MediaItem &item)
{
    // The repeat, shuffle and radio settings survive the reset.
    m_upcoming.clear();
    m_history.clear();
    m_originalOrder = {item};
    m_current = item;
}

void PlaybackQueue::restoreFrom(bool autoQueue, const MediaItem &current, const QList<MediaItem> &history,
                                RepeatMode repeat, bool shuffle, const QList<MediaItem> &upcoming)
{
    m_current = current;
    m_upcoming = upcoming;
    // The history is left out, so a repeat-all refill starts at the restored current item.
    // Upcoming items handed over shuffled count as the unshuffled order until seedOriginalOrder
    // sets another.
    m_originalOrder = QList<MediaItem>{current} + upcoming;
    m_history = history;
    m_repeatMode = repeat;
    m_shuffleEnabled = shuffle;
    m_autoQueueEnabled = autoQueue;
}

void PlaybackQueue::setShuffle(bool on)
{
    m_shuffleEnabled = on;
    if (on) {
        shuffleUpcoming();
        return;
    }
    QList<MediaItem> ordered;
    // With the order A, B, C, D and upcoming D, B, C, this walk yields B, C, D.
    for (const MediaItem &entry : std::as_const(m_originalOrder)) {
        if (m_upcoming.contains(entry))
            ordered.append(entry);
    }
    m_upcoming = ordered;
}

void PlaybackQueue::seedOriginalOrder(const QList<MediaItem> &order) { m_originalOrder = order; }

void PlaybackQueue::clearUpcoming()
{
    m_upcoming.clear();
    m_originalOrder = {m_current};
}

void PlaybackQueue::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_upcoming.size())
        return;
    const MediaItem removed = m_upcoming.takeAt(index);
    m_originalOrder.removeOne(removed);
}

void PlaybackQueue::appendUpcoming(const QList<MediaItem> &items) { m_upcoming.append(items); }

void PlaybackQueue::enqueue(const MediaItem &item)
{
    m_upcoming.append(item);
    m_originalOrder.append(item);
}

void PlaybackQueue::shuffleUpcoming()
{
    std::shuffle(m_upcoming.begin(), m_upcoming.end(), *QRandomGenerator::global());
}

QList<MediaItem> autoQueuePicks(bool premiumAllowed, const QList<MediaItem> &catalogue, const MediaItem &seed,
                                const QList<MediaItem> &exclude,
                                const std::function<bool(const MediaItem &)> &isBlocked)
{
    QSet<QString> seen{seed.id()};
    for (const MediaItem &item : exclude)
        seen.insert(item.id());

    QList<MediaItem> sameCreator;
    QList<MediaItem> sameKind;
    for (const MediaItem &item : catalogue) {
        // A series is the shelf of its episodes, not an item to play on to.
        if ((item.isPremium() && !premiumAllowed) || isBlocked(item) || seen.contains(item.id())
            || item.kind() == MediaKind::series)
            continue;
        // Without the empty test, all items lacking a subtitle would pass for one creator's; they
        // may still match by kind.
        if (!item.subtitle().isEmpty() && item.subtitle() == seed.subtitle())
            sameCreator.append(item);
        else if (item.kind() == seed.kind())
            sameKind.append(item);
    }
    // Two picks by the creator and seven of the kind give those two and the first three of the
    // kind.
    return (sameCreator + sameKind).mid(0, autoQueuePickLimit);
}

}

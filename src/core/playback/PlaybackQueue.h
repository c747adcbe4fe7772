#pragma once

#include "core/models/MediaItem.h"
#include "core/settings/SettingsEnums.h"

#include <QList>
#include <functional>
#include <optional>

namespace zel {

// Stored by name in the queue snapshot; the order is part of the format.
enum class RepeatMode { off, one, all };

template<>
struct EnumNames<RepeatMode> {
    static constexpr std::array<QStringView, 3> names{u"off", u"one", u"all"};
};

// The play order of the single player: the current item, the items still to come, the
// items already played, and the repeat, shuffle and radio settings that decide what
// comes next. A plain data structure: whoever changes it notifies and saves.
//
// Lookups (jumpTo) compare items by id; removals and filters (removeAt, setShuffle)
// compare whole values.
class PlaybackQueue {
public:
    // The first item becomes current, the rest upcoming. An empty list leaves nothing
    // current (an item without id stands in) until the first item is played.
    explicit PlaybackQueue(const QList<MediaItem> &items);

    const MediaItem &current() const { return m_current; }
    bool hasCurrent() const { return !m_current.id().isEmpty(); }
    // Oldest first; the last entry is the most recent.
    const QList<MediaItem> &history() const { return m_history; }
    const QList<MediaItem> &upcoming() const { return m_upcoming; }
    // The unshuffled order: the item current when the list was seeded, then the
    // upcoming items in the order they were added.
    const QList<MediaItem> &originalOrder() const { return m_originalOrder; }

    RepeatMode repeatMode() const { return m_repeatMode; }
    void setRepeatMode(RepeatMode mode) { m_repeatMode = mode; }
    bool shuffleEnabled() const { return m_shuffleEnabled; }
    // Whether the radio top-up may append items.
    bool autoQueueEnabled() const { return m_autoQueueEnabled; }
    void setAutoQueueEnabled(bool enabled) { m_autoQueueEnabled = enabled; }

    // The new current item, or nothing at the end (then nothing changes). An automatic
    // advance (the item ended) under repeat-one answers the current item unchanged; a
    // user's next is never held by it. Repeat-all refills from the unshuffled order,
    // reshuffled when shuffle is on.
    std::optional<MediaItem> advance(bool automatic);
    // The previous item, with the current one put first among the upcoming; nothing
    // without history.
    std::optional<MediaItem> back();
    // Makes the item current (unless it already is), dropping every upcoming entry with
    // its id; the current item goes to history.
    void jumpTo(const MediaItem &item);
    // The queue becomes the item alone.
    void resetTo(const MediaItem &item);
    // Puts a copy of the current item in its place (the same id with another source);
    // nothing else moves.
    void replaceCurrent(const MediaItem &copy) { m_current = copy; }
    void restoreFrom(bool autoQueue, const MediaItem &current, const QList<MediaItem> &history, RepeatMode repeat,
                     bool shuffle, const QList<MediaItem> &upcoming);
    // On: shuffles the upcoming items (uniformly, unseeded). Off: puts them back in the
    // unshuffled order, dropping any the unshuffled order does not hold.
    void setShuffle(bool on);
    void seedOriginalOrder(const QList<MediaItem> &order);
    // Upcoming emptied; the unshuffled order restarts from the current item.
    void clearUpcoming();
    // Removes the upcoming entry at the index and its first equal entry in the
    // unshuffled order. An index out of range changes nothing.
    void removeAt(qsizetype index);
    // Appends to the upcoming items only (the caller re-seeds the unshuffled order).
    void appendUpcoming(const QList<MediaItem> &items);
    // Appends to the upcoming items and to the unshuffled order.
    void enqueue(const MediaItem &item);

private:
    void shuffleUpcoming();

    MediaItem m_current;
    QList<MediaItem> m_history;
    QList<MediaItem> m_upcoming;
    QList<MediaItem> m_originalOrder;
    RepeatMode m_repeatMode = RepeatMode::off;
    bool m_shuffleEnabled = false;
    bool m_autoQueueEnabled = true;
};

// At most this many radio picks are appended at a time.
inline constexpr qsizetype autoQueuePickLimit = 5;

// The items the radio top-up appends after the seed: catalogue items by the same artist
// or creator line first (non-empty subtitle equal to the seed's), then items of the
// seed's kind, each group in catalogue order, at most autoQueuePickLimit. Never the
// seed, an excluded id, a premium item without premiumAllowed, or a blocked item.
QList<MediaItem> autoQueuePicks(bool premiumAllowed, const QList<MediaItem> &catalogue, const MediaItem &seed,
                                const QList<MediaItem> &exclude,
                                const std::function<bool(const MediaItem &)> &isBlocked);

}

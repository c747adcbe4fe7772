#pragma once

#include "QueueSnapshot.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ClockTimer;
class QueueStore;

// Writes the live queue to the queue store: 2 s after the last of a burst of changes,
// or at once when asked. Closed by the end of a session, so a closed session does not
// come back after a restart, and reopened when the next playback starts. Does nothing
// until start-up wires it to a store and scope.
class QueuePersistenceCoordinator {
public:
    static constexpr std::chrono::seconds debounce{2};

    struct Hooks {
        std::function<const PlaybackQueue &()> queue;
        std::function<std::chrono::microseconds()> positionToPersist;
        std::function<PlaybackIntent()> intent;
    };

    explicit QueuePersistenceCoordinator(Hooks hooks);
    ~QueuePersistenceCoordinator();

    // Sets the store and scope, reopens, and answers the scope's snapshot.
    std::optional<QueueSnapshot> wire(QueueStore &store, const QString &scope);
    void scheduleSave();
    void saveNow();
    // Whether a save was pending; that save is dropped.
    bool cancelDebounce();
    void clearPersisted();
    void reopen() { m_closed = false; }

private:
    Hooks m_hooks;
    QueueStore *m_store = nullptr;
    QString m_scope;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_closed = false;
};

}

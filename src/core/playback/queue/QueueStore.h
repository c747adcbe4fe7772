#pragma once

#include "QueueSnapshot.h"
#include "core/storage/ProfileStoreKey.h"

#include <optional>

namespace zel {

class Clock;
class KeyValueStore;

// One saved queue per scope (a profile id, or an account's user id) in the preferences
// store, as JSON text under "queue." and the scope within the signed-in account
// (profileStoreKey). A snapshot that does not read, or that is older than 7 days, is no
// snapshot; it stays stored until the next save or clear.
class QueueStore {
public:
    static constexpr int maxAgeDays = 7;

    explicit QueueStore(KeyValueStore &preferences);
    QueueStore(KeyValueStore &preferences, Clock &clock);

    static QString keyFor(const QString &scope) { return profileStoreKey(QStringLiteral("queue."), scope); }

    void save(const QString &scope, const QueueSnapshot &snapshot);
    std::optional<QueueSnapshot> load(const QString &scope) const;
    void clear(const QString &scope);

private:
    KeyValueStore &m_preferences;
    Clock *m_clock = nullptr; // none: the app clock of the moment
};

}

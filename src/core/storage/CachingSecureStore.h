#pragma once

#include "SecureStore.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace zel {

class KeyValueStore;

// Answers each entry from memory once the keychain was asked: this process alone owns
// the entries, and the session is read before every request (each keychain lookup costs
// a round trip, and the system library keeps some memory of every one for good).
//
// A removal is known at once: the entry reads as absent from the moment remove() is
// called, whatever the keychain answers. One the keychain refuses is kept in the
// preferences and tried again before the entry is next read (the next start), so the
// old secret never comes back, in this process or a later one.
class CachingSecureStore final : public SecureStore {
public:
    using PreferencesSource = std::function<KeyValueStore &()>;

    static constexpr auto kPendingRemovalsKey = "secure_store.pending_removals";

    CachingSecureStore(std::unique_ptr<SecureStore> keychain, PreferencesSource preferences);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    // Succeeds once the removal is recorded; a keychain failure is retried later.
    QCoro::Task<void> remove(QString key) override;

private:
    QStringList pendingRemovals() const;
    void setPendingRemoval(const QString &key, bool pending);
    // Asks the keychain to delete a pending entry; true when it did.
    QCoro::Task<bool> tryRemoval(QString key);

    std::unique_ptr<SecureStore> m_keychain;
    PreferencesSource m_preferences;
    // What the keychain holds, as far as this process has read or written it; an empty
    // optional is a known absence. A failed read or write leaves the entry unknown.
    QHash<QString, std::optional<QString>> m_known;
    quint64 m_changes = 0; // writes and removals begun
};

}

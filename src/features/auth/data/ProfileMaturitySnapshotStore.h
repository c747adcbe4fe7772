#pragma once

#include <QHash>
#include <QString>

namespace zel {

class KeyValueStore;

// Which profiles were last seen restricted, kept across launches so the maturity
// check has an answer before the first lookup completes.
class ProfileMaturitySnapshotStore {
public:
    static constexpr auto kKey = "profile_maturity_snapshot_v1";

    explicit ProfileMaturitySnapshotStore(KeyValueStore &preferences) : m_preferences(preferences) {}

    // Profile id → restricted. Entries that are not bools are left out; a stored text
    // that is not a JSON object reads as empty.
    QHash<QString, bool> read() const;
    void writeEntry(const QString &profileId, bool restricted);

private:
    KeyValueStore &m_preferences;
};

}

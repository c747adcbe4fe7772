#pragma once

#include "core/storage/KeyValueStore.h"
#include "core/storage/ProfileStoreKey.h"

#include <QStringList>

namespace zel {

// One list of media ids per viewer profile, kept in the preferences store under a
// fixed prefix followed by the profile id, oldest first. A stored element that is not
// text is skipped on reading; the next write stores the list without it. A profile
// that never had its list written starts from the seed: the first change writes the
// seed with the change, and from then on the stored list alone counts, empty or not.
class ProfileIdList {
public:
    ProfileIdList(KeyValueStore &preferences, QString keyPrefix, QStringList seed = {});

    // The profile's ids in stored order; the seed when nothing was ever stored.
    QStringList ids(const QString &profileId) const;
    bool contains(const QString &profileId, const QString &mediaId) const;
    // Appends the id and writes the list back; an id already present writes nothing.
    void add(const QString &profileId, const QString &mediaId);
    // add() for each id in order, with one read and at most one write.
    void addAll(const QString &profileId, const QStringList &mediaIds);
    // Removes the first occurrence of the id; the list is written back even when the id
    // was absent.
    void remove(const QString &profileId, const QString &mediaId);

private:
    QString keyFor(const QString &profileId) const { return profileStoreKey(m_keyPrefix, profileId); }

    KeyValueStore &m_preferences;
    QString m_keyPrefix;
    QStringList m_seed;
};

}

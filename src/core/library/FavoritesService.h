#pragma once

#include "ProfileIdList.h"
#include "core/data/CatalogueMode.h"

namespace zel {

// The liked items of each profile on this device ("favorites." and the account's
// profile, see profileStoreKey). Artist follows live in the same list as "artist:" + the
// artist id, and only here. On the
// sample catalogue a profile starts with the sample account's likes and follow.
class FavoritesService final : public ProfileIdList {
public:
    explicit FavoritesService(KeyValueStore &preferences)
        : ProfileIdList(preferences, QStringLiteral("favorites."), runsOnSampleCatalogue() ? sampleSeed() : QStringList())
    {
    }

    // Removes the id when it is there, adds it otherwise.
    void toggle(const QString &profileId, const QString &mediaId)
    {
        if (contains(profileId, mediaId))
            remove(profileId, mediaId);
        else
            add(profileId, mediaId);
    }

    static QString followId(const QString &artistId) { return followPrefix() + artistId; }
    static bool isFollowId(const QString &id) { return id.startsWith(followPrefix()); }

private:
    static QString followPrefix() { return QStringLiteral("artist:"); }
    static QStringList sampleSeed() { return {QStringLiteral("sg1"), QStringLiteral("mv3"), followId(QStringLiteral("ar1"))}; }
};

}

#pragma once

#include "ProfileIdList.h"

namespace zel {

// The liked items of each profile on this device ("favorites." + profile id). Artist
// follows live in the same list as "artist:" + the artist id, and only here.
class FavoritesService final : public ProfileIdList {
public:
    explicit FavoritesService(KeyValueStore &preferences) : ProfileIdList(preferences, QStringLiteral("favorites.")) {}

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
};

}

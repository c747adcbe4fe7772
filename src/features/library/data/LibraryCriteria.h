#pragma once

#include <QHashFunctions>
#include <QString>

namespace zel {

// Which list a library section shows. All flags false is the default criteria, which
// loads nothing.
struct LibraryCriteria {
    bool continueWatching = false;
    bool likes = false;
    bool myList = false;
    bool playlists = false;

    bool isDefault() const { return !continueWatching && !likes && !myList && !playlists; }

    // The criteria of a section's route segment ("continue-watching", "likes",
    // "watch-later", "playlists"); the default criteria for any other.
    static LibraryCriteria forSection(const QString &segment);

    bool operator==(const LibraryCriteria &) const = default;
};

inline size_t qHash(const LibraryCriteria &criteria, size_t seed = 0)
{
    return qHashMulti(seed, criteria.continueWatching, criteria.likes, criteria.myList, criteria.playlists);
}

}

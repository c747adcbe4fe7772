/*
 * Maps a route segment to the single flag it selects by exact, case-sensitive comparison;
 * "watch-later" is the segment that selects myList.
 */
#include "LibraryCriteria.h"

namespace zel {

LibraryCriteria LibraryCriteria::forSection(const QString &segment)
{
    if (segment == QLatin1String("continue-watching"))
        return {.continueWatching = true};
    if (segment == QLatin1String("likes"))
        return {.likes = true};
    if (segment == QLatin1String("watch-later"))
        return {.myList = true};
    if (segment == QLatin1String("playlists"))
        return {.playlists = true};
    return {};
}

}

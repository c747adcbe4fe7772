#pragma once

#include "ProfileIdList.h"

namespace zel {

// The saved-for-later titles of each profile on this device ("watchlist." + profile id).
class WatchlistService final : public ProfileIdList {
public:
    explicit WatchlistService(KeyValueStore &preferences) : ProfileIdList(preferences, QStringLiteral("watchlist.")) {}
};

}

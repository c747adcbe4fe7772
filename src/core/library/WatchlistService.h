#pragma once

#include "ProfileIdList.h"
#include "core/data/CatalogueMode.h"

namespace zel {

// The saved-for-later titles of each profile on this device ("watchlist." and the
// account's profile, see profileStoreKey).
// On the sample catalogue a profile starts with the sample account's titles.
class WatchlistService final : public ProfileIdList {
public:
    explicit WatchlistService(KeyValueStore &preferences)
        : ProfileIdList(preferences, QStringLiteral("watchlist."), runsOnSampleCatalogue() ? sampleSeed() : QStringList())
    {
    }

private:
    static QStringList sampleSeed() { return {QStringLiteral("sr2"), QStringLiteral("mv1"), QStringLiteral("pc1")}; }
};

}

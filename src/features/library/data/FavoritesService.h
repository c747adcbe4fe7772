#pragma once

#include "ProfileIdList.h"

namespace zel {

// The liked items of each profile on this device ("favorites." + profile id).
class FavoritesService final : public ProfileIdList {
public:
    explicit FavoritesService(KeyValueStore &preferences) : ProfileIdList(preferences, QStringLiteral("favorites.")) {}
};

}

#pragma once

#include "core/storage/KeyValueStore.h"

#include <utility>

namespace zel {

// Builds a detail page's preference-backed service (likes, follows) over the process's
// preferences store. The store is a file of this application, always present, so
// there is no missing-store case to report; a failing factory propagates.
template<typename Make>
auto initPrefsBackedService(Make &&make) -> decltype(std::forward<Make>(make)(appPreferences()))
{
    return std::forward<Make>(make)(appPreferences());
}

}

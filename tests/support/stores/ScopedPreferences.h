#pragma once

#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"

namespace zel::test {

// Installs fresh in-memory preferences and secure stores as the app stores for the
// life of the object.
class ScopedStores {
public:
    ScopedStores()
    {
        setAppPreferences(&preferences);
        setAppSecureStore(&secure);
    }
    ~ScopedStores()
    {
        setAppPreferences(nullptr);
        setAppSecureStore(nullptr);
    }
    ScopedStores(const ScopedStores &) = delete;
    ScopedStores &operator=(const ScopedStores &) = delete;

    MemoryKeyValueStore preferences;
    MemorySecureStore secure;
};

}

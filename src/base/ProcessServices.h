#pragma once

#include <functional>
#include <memory>

namespace zel {

// The one owner of the services the process builds as it runs. Each service says how
// it is released when it is built; tearDown() releases them newest first, so none
// outlives a service it still holds on to. appMain tears down once the event loop has
// ended, while the application object still exists; whatever is registered then, or
// without appMain (tests), is released the same way when the process ends, before the
// holders the services were built into are destroyed.
class ProcessServices {
public:
    static void onTearDown(std::function<void()> release);
    // Runs release at tear-down if holder still holds the service it holds now; one
    // emptied or built anew in between is no longer this registration's.
    template<typename T>
    static void onTearDown(const std::unique_ptr<T> &holder, std::function<void()> release)
    {
        onTearDown([&holder, built = holder.get(), release = std::move(release)] {
            if (holder.get() == built)
                release();
        });
    }
    static void tearDown();
};

}

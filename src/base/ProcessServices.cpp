#include "ProcessServices.h"

#include <vector>

namespace zel {
namespace {

// Newest first. A release may register another service; take them one at a time.
void releaseAll(std::vector<std::function<void()>> &pending)
{
    while (!pending.empty()) {
        const std::function<void()> release = std::move(pending.back());
        pending.pop_back();
        release();
    }
}

// Built on the first registration, which comes after every holder a service is built
// into, so it is destroyed before them.
struct Releases {
    std::vector<std::function<void()>> pending;
    ~Releases() { releaseAll(pending); }
};

Releases &releases()
{
    static Releases list;
    return list;
}

}

void ProcessServices::onTearDown(std::function<void()> release) { releases().pending.push_back(std::move(release)); }

void ProcessServices::tearDown() { releaseAll(releases().pending); }

}

/*
 * Hands out one storage bucket per location and keeps the most recently requested ones, up to a
 * fixed capacity. A location marked as a fresh visit loses its old bucket on the next request.
 */
#include "ScrollStateRegistry.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

ScrollStateRegistry *g_registry = nullptr;

}

std::shared_ptr<PageStorageBucket> ScrollStateRegistry::bucketFor(const QString &location)
{
    if (m_freshVisits.remove(location))
        m_buckets.remove(location);
    m_order.removeOne(location);
    m_order.append(location);
    auto &bucket = m_buckets[location];
    if (!bucket)
        bucket = std::make_shared<PageStorageBucket>();
    // Copied before the eviction, since removing from the map can invalidate the reference.
    // Whoever holds an evicted bucket keeps it alive through the shared pointer.
    const auto result = bucket;
    while (m_order.size() > capacity)
        m_buckets.remove(m_order.takeFirst());
    return result;
}

ScrollStateRegistry &scrollStateRegistry()
{
    if (g_registry)
        return *g_registry;
    return ProcessServices::get([] { return std::make_unique<ScrollStateRegistry>(); });
}

void setScrollStateRegistry(ScrollStateRegistry *registry) { g_registry = registry; }

}

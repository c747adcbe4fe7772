#pragma once

#include "core/widgets/pages/PageStorage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace zel {

// One bucket per visited location, for the 32 most recently used locations. A location
// reached by a new visit starts with an empty bucket (at the top); one reached by going
// back or forward finds its old bucket (its scroll positions).
class ScrollStateRegistry {
public:
    static constexpr int capacity = 32;

    void markFreshVisit(const QString &location) { m_freshVisits.insert(location); }
    std::shared_ptr<PageStorageBucket> bucketFor(const QString &location);

    bool holds(const QString &location) const { return m_order.contains(location); }

private:
    QList<QString> m_order;  // least recently used first
    QHash<QString, std::shared_ptr<PageStorageBucket>> m_buckets;
    QSet<QString> m_freshVisits;
};

// The process registry. Tests install their own with setScrollStateRegistry and pass
// nullptr to restore the default.
ScrollStateRegistry &scrollStateRegistry();
void setScrollStateRegistry(ScrollStateRegistry *registry);

}

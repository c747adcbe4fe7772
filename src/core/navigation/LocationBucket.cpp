#include "LocationBucket.h"

#include "platform/router/RouterView.h"

namespace zel {

std::shared_ptr<PageStorageBucket> locationBucketOf(const QWidget *widget, HistoryService &history)
{
    QString location;
    if (const Router *router = RouterView::routerOf(widget))
        location = router->location();
    else
        location = history.currentLocation();
    // The global bucket lives for the whole process, so it is shared without an owner.
    return location.isEmpty() ? std::shared_ptr<PageStorageBucket>(std::shared_ptr<void>(), &appPageStorageBucket())
                              : history.scrollStates().bucketFor(location);
}

}

#pragma once

#include "HistoryService.h"

#include <memory>

class QWidget;

namespace zel {

// The storage bucket of the location the widget's page shows: that of the router's
// current location when a router shows the widget, else that of the history's current
// location; without either, the application's global bucket.
std::shared_ptr<PageStorageBucket> locationBucketOf(const QWidget *widget, HistoryService &history);

}

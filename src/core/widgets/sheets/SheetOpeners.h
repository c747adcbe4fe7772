#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <functional>

class QWidget;

namespace zel {

// A sheet a page offers that another feature owns (the paywall on the account hub,
// "Add to playlist" on a detail page). The app hands the page the opener when it builds
// the page, so the page's feature needs none of the other feature's widgets. Each
// completes when its sheet has closed.
using SheetOpener = std::function<QCoro::Task<void>(QWidget *context)>;
using MediaSheetOpener = std::function<QCoro::Task<void>(QWidget *context, MediaItem item)>;

}

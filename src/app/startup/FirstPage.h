#pragma once

#include <QCoroTask>

namespace zel {

// Work that neither the first frame nor the first page needs waits for both: the splash
// to end, then the first paint after that (the first page's first frame), then one more
// turn of the event loop, so that the frame is out before the work takes the thread.
// launchApp sets the watch up before the window shows; the splash's end is told to it.
void watchForFirstPage();
void markSplashEnded();
QCoro::Task<void> afterFirstPage();

}

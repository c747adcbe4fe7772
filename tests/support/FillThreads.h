#pragma once

#include <QThreadPool>

namespace zel::test {

// Qt's raster engine hands every fill of about a hundred rows or more to the global
// thread pool in slices, and waits for them. The tests share two cores a dozen at a
// time, where those hand-overs (a wake-up and a wait per slice) cost more than the
// slices gain: up to a fifth of a test's processor time. One pool thread draws the same
// pixels. Test programs and the program the whole-app tests start call this first.
inline void drawFillsOnOneThread()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}

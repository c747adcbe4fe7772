#pragma once

#include <QString>

namespace zel {

// Marks a moment on the "zel.perf" log category as "zel." + name with the milliseconds
// since the first mark, so that a log shows where start-up and playback spend their
// time.
void perfMark(const QString &name);

}

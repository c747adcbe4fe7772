/*
 * Reads milliseconds from the steady clock, or from a replacement source while one is installed.
 */
#include "MonotonicClock.h"

namespace zel {
namespace {

std::function<std::chrono::milliseconds()> g_monotonicSource;

}

std::chrono::milliseconds monotonicNow()
{
    if (g_monotonicSource)
        return g_monotonicSource();
    // The steady clock's epoch is unspecified, so only differences between readings mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void setMonotonicSource(std::function<std::chrono::milliseconds()> source) { g_monotonicSource = std::move(source); }

}

#pragma once

#include <chrono>
#include <functional>

namespace zel {

// A time that only moves forward, whatever the wall clock is set to: for spans that end
// within this run (a grant that lapses), never for what is stored.
std::chrono::milliseconds monotonicNow();

// Tests install their own source (FakeClock does); an empty one restores the system's.
void setMonotonicSource(std::function<std::chrono::milliseconds()> source);

}

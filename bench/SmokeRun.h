#pragma once

#include <QtGlobal>

namespace zel::bench {

// The test suite runs every benchmark once, with ZEL_BENCH_SMOKE set, to prove that it
// runs to its end: each case at its smallest size and with the fewest rounds. None of
// the figures of such a run means anything.
inline bool smokeRun() { return qEnvironmentVariableIsSet("ZEL_BENCH_SMOKE"); }

// The full value in a real run, the smoke value in a smoke run.
template<typename T>
T sized(T full, T smoke)
{
    return smokeRun() ? smoke : full;
}

// A count of rounds: one in a smoke run.
inline int rounds(int full) { return sized(full, 1); }

}

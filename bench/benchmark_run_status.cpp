// Two cases for the suite's check that a benchmark program fails when one of its cases
// ends with an error: run with --benchmark_filter=endsWithError it must exit 1.
#include "BenchmarkRun.h"

namespace {

void endsWell(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}

void endsWithError(benchmark::State &state) { state.SkipWithError("the case could not run"); }

}

BENCHMARK(endsWell)->Iterations(1);
BENCHMARK(endsWithError)->Iterations(1);

int main(int argc, char **argv) { return zel::bench::runRegisteredBenchmarks(argc, argv); }

// Verifying and validating the signed configuration runs at every start, before the
// first screen can leave the splash.
#include "BenchmarkRun.h"
#include "core/bootstrap/BootstrapSettings.h"
#include "core/bootstrap/SignedConfigVerifier.h"
#include "SmokeRun.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Measures decodeSignedConfig on the shipped configuration, with the file read and the verifier
// built from the production keys before the loop, so neither counts in the time.
void verifyAndParseSignedConfig(benchmark::State &state)
{
    const zel::BootstrapSettings settings = zel::BootstrapSettings::production();
    QFile shipped(settings.shippedConfigPath);
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the shipped configuration is missing");
        return;
    }
    const QString envelope = QString::fromUtf8(shipped.readAll());
    const zel::SignedConfigVerifier verifier(settings.verificationKeys);
    // The result goes to DoNotOptimize so the compiler cannot drop the decoding as unused work.
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::decodeSignedConfig(envelope, verifier));
}

}

// Only the aggregates over the repetitions, such as mean and median, are reported, not each run.
BENCHMARK(verifyAndParseSignedConfig)->Unit(benchmark::kMicrosecond)->Repetitions(zel::bench::rounds(9))->ReportAggregatesOnly(true);
int main(int argc, char **argv) { return zel::bench::runRegisteredBenchmarks(argc, argv); }

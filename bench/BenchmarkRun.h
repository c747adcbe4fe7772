#pragma once

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace zel::bench {

// Runs the registered benchmarks as the library's own main does and answers the exit
// status: 1 when a case ended with an error (State::SkipWithError). The library only
// shows such a case in its report and exits 0, so a smoke run of a broken case passed.
inline int runRegisteredBenchmarks(int argc, char **argv)
{
    class ErrorNoting : public benchmark::BenchmarkReporter {
    public:
        bool ReportContext(const Context &context) override { return m_shown->ReportContext(context); }
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs)
                failed = failed || run.error_occurred;
            m_shown->ReportRuns(runs);
        }
        void Finalize() override { m_shown->Finalize(); }

        bool failed = false;

    private:
        // As the command line asks (--benchmark_format).
        std::unique_ptr<benchmark::BenchmarkReporter> m_shown{benchmark::CreateDefaultDisplayReporter()};
    };
    benchmark::Initialize(&argc, argv);
    ErrorNoting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

}

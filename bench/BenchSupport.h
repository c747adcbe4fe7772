#pragma once

// Small pieces the benchmarks share: generated media, order statistics of measured
// times, and the time from starting a play to the first position the player reports.
#include "base/ChangeNotifier.h"
#include "BenchmarkRun.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "MediaFixtures.h"
#include "platform/glass/controls/GlassScrollBarStyle.h"
#include "RunTask.h"
#include "SmokeRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace zel::bench {

// The value at a fraction (0.5 the median, 0.95 the 95th percentile); 0 for none.
inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * fraction))];
}

// The media the benchmarks play, generated once per run.
inline test::MediaFixtures &benchMedia()
{
    static test::MediaFixtures fixtures;
    return fixtures;
}

// Ends a manually timed iteration: its time goes to the benchmark and to `times`.
inline void recordIteration(benchmark::State &state, const QElapsedTimer &clock, std::vector<double> &times)
{
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    times.push_back(seconds);
}

inline double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

// Reports the median and the 95th percentile as counters named "median_<unit>" and
// "p95_<unit>".
inline void reportMedianAndP95(benchmark::State &state, const std::vector<double> &values, const std::string &unit)
{
    state.counters["median_" + unit] = percentile(values, 0.5);
    state.counters["p95_" + unit] = percentile(values, 0.95);
}

// Runs `start` and answers the seconds until `position` first moves past zero; negative
// when that took more than 10 s.
inline double timeToFirstPosition(const ValueNotifier<PlaybackEngine::Duration> &position,
                                  const std::function<void()> &start)
{
    using namespace std::chrono_literals;
    QEventLoop loop;
    const auto connection = QObject::connect(&position, &ChangeNotifier::changed, &loop, [&] {
        if (position.value() > PlaybackEngine::Duration::zero())
            loop.quit();
    });
    QTimer::singleShot(10s, &loop, [&] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    start();
    const bool moved = loop.exec() == 0;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(connection);
    return moved ? seconds : -1.0;
}

// Leaves the player paused at the start, so each run starts from the same state.
inline void settle(PlaybackEngine &engine)
{
    using namespace std::chrono_literals;
    test::runTask(engine.pause());
    test::runTask(engine.seek(PlaybackEngine::Duration::zero()));
    QEventLoop loop;
    QTimer::singleShot(100ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One timed iteration per repetition: `start`, the time to the first position, then
// `reset` so the next starts alike. Stops with `failure` when no position came.
inline void measureFirstPositions(benchmark::State &state, const ValueNotifier<PlaybackEngine::Duration> &position,
                                  const std::function<void()> &start, const std::function<void()> &reset,
                                  std::vector<double> &times, const char *failure)
{
    for (auto _ : state) {
        const double seconds = timeToFirstPosition(position, start);
        if (seconds < 0) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        reset();
    }
}

// Prints both medians and their ratio against its target.
inline void printFirstPositionRatio(const char *measured, const std::vector<double> &times,
                                    const std::vector<double> &engineTimes, double target)
{
    const double value = median(times);
    const double engine = median(engineTimes);
    if (value > 0 && engine > 0)
        std::printf("median to first position: %s %.1f ms, bare engine %.1f ms, ratio %.3f (target <= %.1f)\n", measured,
                    value * 1e3, engine * 1e3, value / engine, target);
}

// Scrolls the bar down and back up in fixed steps, one timed frame per iteration: the
// step and the repaint it causes. Reports the frame times and the scrolled range.
inline void scrollInSteps(benchmark::State &state, QScrollBar *bar, int step)
{
    int direction = 1;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        if (bar->value() + direction * step > bar->maximum() || bar->value() + direction * step < bar->minimum())
            direction = -direction;
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + direction * step);
        QApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["range_px"] = bar->maximum();
    reportMedianAndP95(state, milliseconds, "ms");
}

// The main of a widget benchmark: an offscreen application with the application's
// style, then every benchmark.
inline int runOffscreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Scroll bars as the application draws them.
    QApplication::setStyle(new GlassScrollBarStyle);
    return runRegisteredBenchmarks(argc, argv);
}

}

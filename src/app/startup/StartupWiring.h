#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace zel {

struct StartupSlots;

// One step of the start-up wiring, named by what it wires; its place in the fixed order
// is its place in the list.
struct StartupStep {
    QString name;
    std::function<QCoro::Task<void>()> run;
};

struct StartupWiringTokens {
    // How long the wiring waits for the active profile's maturity refresh.
    static constexpr std::chrono::milliseconds maturityRefreshCap{3000};
};

// The wiring of every process-wide service, in order, over the given hooks. Steps run
// one after the other; only the auto-delete sweep and the media session absorb their
// own failures: any other failure ends the wiring there.
std::vector<StartupStep> startupSteps(StartupSlots &hooks);

// Runs the steps in order; a failing step's exception reaches the caller.
QCoro::Task<void> runStartupSteps(std::vector<StartupStep> steps);

// Runs the wiring over the process's hooks and never fails: a failure is printed
// ("bootstrap failed, continuing logged-out: ") and what was wired stays wired.
QCoro::Task<void> guardedBootstrap();
QCoro::Task<void> guardedBootstrap(StartupSlots &hooks);

}

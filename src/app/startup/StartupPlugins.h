#pragma once

namespace zel {

struct StartupSlots;

// Fills the start-up slots of every service this build contains, each with the calls
// its own module offers. Runs once, before the wiring starts.
void plugServicesIntoStartup(StartupSlots &hooks);

// The analytics, crash-reporting and readiness calls alone.
void plugTelemetryIntoStartup(StartupSlots &hooks);

}

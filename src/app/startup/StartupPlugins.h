#pragma once

#include "CatalogueModeChoice.h"

namespace zel {

struct StartupSlots;

// Fills the start-up slots of every service this build contains, each with the calls
// its own module offers. Runs once, before the wiring starts. In sample mode the slots
// that install the service's repositories, reach the network or send telemetry stay
// empty.
void plugServicesIntoStartup(StartupSlots &hooks, CatalogueMode mode);

// The analytics, crash-reporting and readiness calls alone.
void plugTelemetryIntoStartup(StartupSlots &hooks);

}

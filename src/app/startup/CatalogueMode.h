#pragma once

#include <ServiceConfig.h>
#include <QStringList>

namespace zel {

// What the application shows: the service its build names, or the built-in sample
// catalogue, which needs no service and sends nothing over the network.
enum class CatalogueMode { service, sample };

// The command-line switch that forces sample mode on any build.
inline constexpr char kSampleCatalogueSwitch[] = "--sample-catalogue";

// Sample mode when the build has no service configured or the arguments hold the switch.
CatalogueMode catalogueModeFor(const QStringList &arguments, bool serviceConfigured = brand::kServiceConfigured);

}

#pragma once

#include "core/data/CatalogueMode.h"

#include <ServiceConfig.h>
#include <QStringList>

namespace zel {

// The command-line switch that forces sample mode on any build.
inline constexpr char kSampleCatalogueSwitch[] = "--sample-catalogue";

// Sample mode when the build has no service configured or the arguments hold the switch.
CatalogueMode catalogueModeFor(const QStringList &arguments, bool serviceConfigured = brand::kServiceConfigured);

}

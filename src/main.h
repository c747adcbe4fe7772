#pragma once

#include "app/startup/CatalogueModeChoice.h"
#include "core/bootstrap/BootstrapSettings.h"

class QMainWindow;

namespace zel {

// How the application starts: against the service, resolving the signed configuration
// from the settings' hosts, or in sample mode, which resolves nothing.
struct AppLaunch {
    CatalogueMode mode = CatalogueMode::service;
    BootstrapSettings settings = BootstrapSettings::production();
};

// The library's entry point. The host program owns the QApplication and the main
// window; it calls this once its platform layers are registered. Named so it cannot
// clash with the host's own global main(). The build's settings and the command line
// choose the mode. Returns the event loop's exit code.
int appMain(QMainWindow &window);
// The same against the service, resolving the signed configuration from other hosts:
// the start-up benchmark points it at a loopback host.
int appMain(QMainWindow &window, const BootstrapSettings &settings);
// Everything appMain does before it enters the event loop; runs once per process.
void launchApp(QMainWindow &window, const AppLaunch &launch);

}

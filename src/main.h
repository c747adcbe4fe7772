#pragma once

class QMainWindow;

namespace zel {

struct BootstrapSettings;

// The library's entry point. The host program owns the QApplication and the main
// window; it calls this once its platform layers are registered. Named so it cannot
// clash with the host's own global main(). Returns the event loop's exit code.
int appMain(QMainWindow &window);
// The same, resolving the signed configuration from other hosts: the start-up benchmark
// points it at a loopback host. The shipped program always takes the build's settings.
int appMain(QMainWindow &window, const BootstrapSettings &settings);

}

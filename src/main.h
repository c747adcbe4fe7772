#pragma once

class QMainWindow;

namespace zel {

// The library's entry point. The host program owns the QApplication and the main
// window; it calls this once its platform layers are registered. Named so it cannot
// clash with the host's own global main(). Returns the event loop's exit code.
int appMain(QMainWindow &window);

}

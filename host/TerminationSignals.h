#pragma once

// SIGTERM and SIGINT end the event loop like closing the window does, so the
// application's quit handlers (saving state) run before the process goes.
void quitOnTerminationSignals();

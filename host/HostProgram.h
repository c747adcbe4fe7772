#pragma once

#include <functional>

class QMainWindow;

// Sets the process up as the program runs it (the application object, its names, the
// termination signals, the platform layers, the main window), then hands the window
// to start, which runs the application library; returns start's exit code.
int runHostProgram(int argc, char *argv[], const std::function<int(QMainWindow &)> &start);

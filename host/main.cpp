// The host program: owns the application object and the main window, registers the
// platform layers, then hands control to the application library.
#include "HostProgram.h"
#include "main.h"

int main(int argc, char *argv[])
{
    return runHostProgram(argc, argv, [](QMainWindow &window) { return zel::appMain(window); });
}

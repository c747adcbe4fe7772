// The host program: owns the application object and the main window, registers the
// platform layers, then hands control to the application library.
#include "app/startup/PlatformLayers.h"
#include "app/ZelApplication.h"
#include "main.h"
#include "TerminationSignals.h"

#include <BrandConfig.h>
#include <QMainWindow>
#include <clocale>

int main(int argc, char *argv[])
{
    zel::ZelApplication application(argc, argv);
    // Qt sets the locale from the environment; libmpv and number parsing need the C
    // rules for numbers.
    std::setlocale(LC_NUMERIC, "C");
    // Fixed names: the configuration and data folders follow them.
    QApplication::setOrganizationName(QStringLiteral("Zelvanta"));
    QApplication::setOrganizationDomain(QStringLiteral("zelvanta.dev"));
    QApplication::setApplicationName(QStringLiteral("zelvanta"));
    QApplication::setDesktopFileName(QStringLiteral("dev.zelvanta.Zelvanta"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(zel::brand::kAppName));
    QApplication::setApplicationVersion(QString::fromUtf8(zel::brand::kVersion));
    QApplication::setQuitOnLastWindowClosed(true);
    quitOnTerminationSignals();
    zel::registerPlatformLayers();

    QMainWindow window;
    window.resize(1280, 800);
    return zel::appMain(window);
}

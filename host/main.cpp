// The host program: owns the application object and the main window, then hands
// control to the application library.
#include "main.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvanta"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(zel::brand::kAppName));
    QApplication::setApplicationVersion(QString::fromUtf8(zel::brand::kVersion));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.resize(1280, 800);
    return zel::appMain(window);
}

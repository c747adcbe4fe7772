/*
 * Sets up the process, then passes a main window to the caller's start function and returns its
 * status. The application and its names come first, then the claim on the single instance; a start
 * that doesn't become the primary ends there, before a window exists. The primary keeps listening,
 * and what later starts hand over reaches its window through signals.
 */
#include "HostProgram.h"

#include "app/startup/InstanceHandOver.h"
#include "app/startup/PlatformLayers.h"
#include "app/startup/WindowPlacement.h"
#include "app/ZelApplication.h"
#include "core/storage/KeyValueStore.h"
#include "platform/instance/SingleInstance.h"
#include "platform/memory/HeapArenas.h"
#include "platform/storage/PrivateStores.h"
#include "TerminationSignals.h"

#include <BrandConfig.h>
#include <QMainWindow>
#include <clocale>
#include <cstdio>

int runHostProgram(int argc, char *argv[], const std::function<int(QMainWindow &)> &start)
{
    zel::shareHeapArenas();
    zel::ZelApplication application(argc, argv);
    // Qt sets the locale from the environment; libmpv and number parsing need the C
    // rules for numbers.
    std::setlocale(LC_NUMERIC, "C");
    // Fixed names: the configuration and data folders follow them.
    QApplication::setOrganizationName(QStringLiteral("Zelvanta"));
    QApplication::setOrganizationDomain(QStringLiteral("zelvanta.dev"));
    QApplication::setApplicationName(QStringLiteral("zelvanta"));
    QApplication::setDesktopFileName(QStringLiteral("dev.zelvanta.zelvanta"));
    QApplication::setApplicationVersion(QString::fromUtf8(zel::brand::kVersion));
    QApplication::setQuitOnLastWindowClosed(true);
    // Before anything opens a store: one process per configuration and data folder.
    zel::SingleInstance instance(zel::SingleInstance::defaultRuntimeDirectory(), zel::SingleInstance::storesName());
    // mid(1) drops the program name: "zelvanta a b" passes on a and b. A hand-over counts as
    // success, so it returns 0.
    switch (instance.claim(QApplication::arguments().mid(1))) {
    case zel::SingleInstance::Outcome::handedOver:
        return 0;
    case zel::SingleInstance::Outcome::refused:
        std::fprintf(stderr, "zelvanta: not started: %s\n", qPrintable(instance.refusal()));
        return 1;
    case zel::SingleInstance::Outcome::primary:
        break;
    }
    zel::keepStoresPrivateSoon(zel::appStoreFolders());
    quitOnTerminationSignals();
    zel::registerPlatformLayers();

    QMainWindow window;
    zel::placeMainWindow(window, zel::appPreferences());
    // The window is the context object, so Qt drops the connection when it is destroyed and the
    // captured reference is not used afterwards.
    QObject::connect(&instance, &zel::SingleInstance::argumentsReceived, &window,
                     [&window](const QStringList &arguments) { zel::takeHandedOverArguments(window, arguments); });
    QObject::connect(&instance, &zel::SingleInstance::overLongHandOverRefused, &window,
                     [&window] { zel::refuseOverLongHandOver(window); });
    // The window and the instance are locals here, so start must not return before the program has
    // finished with them.
    return start(window);
}

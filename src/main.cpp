#include "main.h"

#include "app/gate/AppBootstrap.h"
#include "app/startup/CrashHooks.h"
#include "app/startup/PushStartup.h"
#include "app/startup/StartupPlugins.h"
#include "app/startup/StartupSlots.h"
#include "app/startup/StartupWiring.h"
#include "app/ZelvantaApp.h"
#include "base/ProcessServices.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/bootstrap/BootstrapSettings.h"
#include "core/theme/AppFonts.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/glass/GlassScrollBarStyle.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {

int appMain(QMainWindow &window)
{
    return appMain(window, BootstrapSettings::production());
}

int appMain(QMainWindow &window, const BootstrapSettings &settings)
{
    StartupSlots &hooks = appStartupSlots();
    plugServicesIntoStartup(hooks);
    if (hooks.markLaunch)
        hooks.markLaunch();
    // Qt's critical messages go to the crash reporter; terminate goes through the
    // uncaught-error sink, which the crash reporter takes over once it exists.
    installCrashHooks();
    installTerminateHandler();
    registerAppFonts();
    QApplication::setStyle(new GlassScrollBarStyle);
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    // The window holds focus itself until a page places it, so Qt does not give it to
    // whichever control comes first and pages can choose their initial focus.
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFocus();

    AppBootstrap::Options options;
    options.createController = [settings] { return createAppBootstrapController(settings); };
    options.bootstrap = [] { return guardedBootstrap(); };
    options.createApplication = [] { return new ZelvantaApp(appStartupSlots()); };
    options.onSplashEnd = [] {
        if (appStartupSlots().markSplashEnd)
            appStartupSlots().markSplashEnd();
    };
    options.reducedMotion = platformReducesMotion();
    // Installing the content must not move or resize the window.
    const QRect geometry = window.geometry();
    window.setCentralWidget(new AppBootstrap(std::move(options)));
    window.setGeometry(geometry);

    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { appDetach(appStartupSlots()); });
    startPushNotifications(window);
    window.show();
    const int exitCode = QApplication::exec();
    // The pages go before the services they read, and the services before the
    // process's static storage, in reverse order of creation.
    delete window.takeCentralWidget();
    ProcessServices::tearDown();
    return exitCode;
}

}

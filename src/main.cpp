#include "main.h"

#include "app/gate/AppBootstrap.h"
#include "app/startup/CrashHooks.h"
#include "app/startup/FirstPage.h"
#include "app/startup/PushStartup.h"
#include "app/startup/StartupPlugins.h"
#include "app/startup/StartupSlots.h"
#include "app/startup/StartupWiring.h"
#include "app/startup/WindowPlacement.h"
#include "app/ZelvantaApp.h"
#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/downloads/DownloadAvailability.h"
#include "core/settings/SettingsService.h"
#include "core/storage/KeyValueStore.h"
#include "core/theme/AppFonts.h"
#include "core/utils/UncaughtErrors.h"
#include "features/player/widgets/video/MpvVideoView.h"
#include "platform/glass/controls/GlassScrollBarStyle.h"
#include "platform/instance/WindowKeyboard.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {
namespace {

// Sample mode resolves no configuration: the gate is ready from the first frame.
std::unique_ptr<BootstrapController> createController(const AppLaunch &launch)
{
    if (launch.mode == CatalogueMode::service)
        return createAppBootstrapController(launch.settings);
    BootstrapController::Dependencies nothingToResolve;
    nothingToResolve.enabled = false;
    return std::make_unique<BootstrapController>(std::move(nothingToResolve));
}

// The services everything else reads, in the order start-up needs them. Every service
// is owned by ProcessServices and released newest first, so one built later (and
// holding on to these) is released before them; the rest are built as they are first
// asked for.
void buildCoreServices()
{
    appClock();
    appPreferences();
    appSettings();
}

// How long the end waits for libmpv to let go of a film's picture.
constexpr std::chrono::seconds kPictureRetiringLimit(2);

// Runs the event loop, then takes the pages down before the services they read, and
// the services before the process's static storage, in reverse order of creation.
int runUntilQuit(QMainWindow &window)
{
    const int exitCode = QApplication::exec();
    delete window.takeCentralWidget();
    // A film's picture hands its output back to the engine first: libmpv answers at once
    // unless its core is busy, and the task waiting for the answer ends with it.
    MpvVideoView::finishRetiring(kPictureRetiringLimit);
    // What was still lifted onto the window itself goes with the pages, while the engine
    // it renders for lives.
    qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    ProcessServices::tearDown();
    // A task still suspended here would never end: its frame and whatever it holds leak.
    if (const int waiting = pendingWaitCount())
        qWarning().noquote() << QStringLiteral("tasks still waiting at exit: %1").arg(waiting);
    return exitCode;
}

}

int appMain(QMainWindow &window)
{
    launchApp(window, {catalogueModeFor(QCoreApplication::arguments()), BootstrapSettings::production()});
    return runUntilQuit(window);
}

int appMain(QMainWindow &window, const BootstrapSettings &settings)
{
    launchApp(window, {CatalogueMode::service, settings});
    return runUntilQuit(window);
}

void launchApp(QMainWindow &window, const AppLaunch &launch)
{
    // Chosen before anything reads the catalogue or the player is first used.
    setCatalogueMode(launch.mode);
    // The sample catalogue sends nothing, whichever path would try.
    if (launch.mode == CatalogueMode::sample)
        closeNetworkGateUntilTearDown();
    buildCoreServices();
    StartupSlots &hooks = appStartupSlots();
    plugServicesIntoStartup(hooks, launch.mode);
    // Sample mode has no service to download from.
    setDownloadsAvailable(launch.mode == CatalogueMode::service);
    if (hooks.markLaunch)
        hooks.markLaunch();
    // Qt's critical messages go to the crash reporter; terminate goes through the
    // uncaught-error sink, which the crash reporter takes over once it exists.
    installCrashHooks();
    installTerminateHandler();
    registerAppFonts();
    QApplication::setStyle(new GlassScrollBarStyle);
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    window.setMinimumSize(WindowPlacementTokens::smallest);
    // The window holds focus itself until a page places it, so Qt does not give it to
    // whichever control comes first and pages can choose their initial focus.
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFocus();

    // Set before anything shows, so that work waiting for the first page sees it.
    watchForFirstPage();
    AppBootstrap::Options options;
    options.createController = [launch] { return createController(launch); };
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
    if (launch.mode == CatalogueMode::service)
        startPushNotifications(window);
    window.show();
    holdKeyboard(window);
}

}

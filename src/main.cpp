#include "main.h"

#include "app/AppRouter.h"
#include "app/AppTheme.h"
#include "app/PlaybackStartup.h"
#include "app/SystemBackFallbackObserver.h"
#include "app/SystemBackInput.h"
#include "core/cache/PersistentCacheStore.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/DocumentTitle.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/settings/SettingsService.h"
#include "core/theme/AppFonts.h"
#include "features/library/data/PlaylistService.h"
#include "core/storage/KeyValueStore.h"
#include "platform/glass/GlassSurface.h"
#include "platform/router/RouterView.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>
#include <QVBoxLayout>

namespace zel {

namespace {

// Local data and settings come first: the language decides texts and layout direction
// of every page.
QCoro::Task<void> start(QMainWindow &window)
{
    demoPlaylistService().hydrate(appPreferences(), activeProfileId().value());
    co_await appSettings().hydrate(appPreferences());
    // Cached pages survive a restart: restore what was saved, then save what comes.
    static PersistentCacheStore persistentCache(appPreferences(), appCache());
    persistentCache.hydrate();
    persistentCache.attach();
    // Another viewer sees another home feed.
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, [] { appCache().onProfileSwitch(); });
    followLanguageSetting(appSettings());
    followThemeSetting(window, appSettings());
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    DocumentTitle::setSink([&window](const QString &title) { window.setWindowTitle(title); });

    // The history listens before the routed view, so a page finds its visit recorded.
    Router &router = appRouter();
    appHistory().attach(router);
    auto *scaffold = new GlassScaffold;
    auto *layout = new QVBoxLayout(scaffold);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new RouterView(router);
    layout->addWidget(view);
    window.setCentralWidget(scaffold);
    // Arrow keys move focus between the controls of the routed pages.
    DpadTraversalPolicy::install(view);

    auto *backInput = new SystemBackInput(&window, *view);
    static SystemBackFallbackObserver fallback;
    fallback.attach(*backInput);

    startPlayback(appPreferences());
}

// Nobody awaits the start: a failure is reported here rather than lost.
QCoro::Task<void> startReportingFailure(QMainWindow &window)
{
    try {
        co_await start(window);
    } catch (const std::exception &error) {
        qCritical("start-up failed: %s", error.what());
    }
}

}

int appMain(QMainWindow &window)
{
    registerAppFonts();
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    // The window holds focus itself until a page places it, so Qt does not give it to
    // whichever control comes first and pages can choose their initial focus.
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFocus();
    window.show();
    startReportingFailure(window);
    return QApplication::exec();
}

}

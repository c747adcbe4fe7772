#include "main.h"

#include "app/AppRouter.h"
#include "app/SystemBackFallbackObserver.h"
#include "app/SystemBackInput.h"
#include "core/navigation/DocumentTitle.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/settings/SettingsService.h"
#include "core/theme/AppFonts.h"
#include "platform/router/RouterView.h"

#include "core/storage/KeyValueStore.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {

namespace {

// Settings come first: the language decides texts and layout direction of every page.
QCoro::Task<void> start(QMainWindow &window)
{
    co_await appSettings().hydrate(appPreferences());
    followLanguageSetting(appSettings());
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    DocumentTitle::setSink([&window](const QString &title) { window.setWindowTitle(title); });

    // The history listens before the routed view, so a page finds its visit recorded.
    Router &router = appRouter();
    appHistory().attach(router);
    auto *view = new RouterView(router);
    window.setCentralWidget(view);

    auto *backInput = new SystemBackInput(&window, *view);
    static SystemBackFallbackObserver fallback;
    fallback.attach(*backInput);
}

}

int appMain(QMainWindow &window)
{
    registerAppFonts();
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    window.show();
    start(window);
    return QApplication::exec();
}

}

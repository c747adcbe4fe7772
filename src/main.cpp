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

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {

int appMain(QMainWindow &window)
{
    registerAppFonts();
    followLanguageSetting(appSettings());
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    DocumentTitle::setSink([&window](const QString &title) { window.setWindowTitle(title); });

    // The history listens before the routed view, so a page finds its visit recorded.
    Router &router = appRouter();
    appHistory().attach(router);
    auto *view = new RouterView(router);
    window.setCentralWidget(view);

    auto *backInput = new SystemBackInput(&window, *view);
    SystemBackFallbackObserver fallback;
    fallback.attach(*backInput);

    window.show();
    return QApplication::exec();
}

}

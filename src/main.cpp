#include "main.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/settings/SettingsService.h"
#include "core/theme/AppFonts.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {

int appMain(QMainWindow &window)
{
    registerAppFonts();
    followLanguageSetting(appSettings());
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    window.show();
    return QApplication::exec();
}

}

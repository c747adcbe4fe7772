#include "app/AppTheme.h"
#include "core/settings/SettingsService.h"

#include <QTest>
#include <QWidget>

using namespace zel;

class AppThemeTest : public QObject {
    Q_OBJECT
private slots:
    void windowFollowsTheThemeSetting()
    {
        SettingsService settings;
        settings.setThemeMode(AppThemeMode::light);
        QWidget window;
        auto *page = new QWidget(&window);
        followThemeSetting(window, settings);
        QCOMPARE(GlassTheme::of(page).brightness, GlassBrightness::light);
        QCOMPARE(GlassTheme::of(page).quality, GlassQuality::minimal); // the app's fixed low tier

        settings.setThemeMode(AppThemeMode::dark);
        QCOMPARE(GlassTheme::of(page).brightness, GlassBrightness::dark);
    }
};

QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"

/*
 * Turns the theme setting into a glass theme on the window, once right away and again on each
 * change notice from the settings root.
 */
#include "AppTheme.h"

#include "core/settings/SettingsService.h"
#include "core/theme/GlassTier.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace zel {

GlassBrightness brightnessFor(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::light:
        return GlassBrightness::light;
    case AppThemeMode::dark:
        return GlassBrightness::dark;
    case AppThemeMode::system:
        break;
    }
    // Lightness runs from 0 to 255, so a window colour of 127 counts as dark and 128 as light.
    const bool lightDesktop = QGuiApplication::palette().color(QPalette::Window).lightness() > 127;
    return lightDesktop ? GlassBrightness::light : GlassBrightness::dark;
}

void followThemeSetting(QWidget &window, SettingsService &settings)
{
    auto apply = [&window, &settings] {
        GlassTheme::provide(&window, kAppGlassTier.theme(brightnessFor(settings.themeMode())));
    };
    apply();
    // With the window as context, the connection ends when the window goes, before its captured
    // reference could dangle.
    QObject::connect(&settings.root(), &ChangeNotifier::changed, &window, apply);
}

}

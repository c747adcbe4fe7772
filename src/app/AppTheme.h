#pragma once

#include "core/settings/SettingsEnums.h"
#include "platform/glass/painting/GlassTheme.h"

class QWidget;

namespace zel {

class SettingsService;

// The brightness a theme mode asks for; "system" follows the desktop palette.
GlassBrightness brightnessFor(AppThemeMode mode);

// Gives the window the glass theme of the theme setting, at the app's glass tier, and
// follows later changes of the setting.
void followThemeSetting(QWidget &window, SettingsService &settings);

}

#pragma once

namespace zel {

struct AppLocalizations;
class SettingsService;

// The texts of the language the settings hold (Persian for a code the application
// does not offer).
const AppLocalizations &appLocalizations();

// Makes the whole application follow the language setting, now and on every change:
// the default locale, the layout direction (right-to-left for Persian) and the
// interface font (Vazirmatn for Persian, the platform's font otherwise). Needs the
// QApplication; call once at start.
void followLanguageSetting(SettingsService &settings);

}

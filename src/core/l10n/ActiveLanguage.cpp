/*
 * Carries the language setting into the application's default locale, layout direction and font,
 * at start and on every change signal.
 */
#include "ActiveLanguage.h"

#include "core/settings/SettingsService.h"
#include "core/theme/AppFonts.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>

namespace zel {
namespace {

void applyLanguage(const QString &languageCode)
{
    const AppLocalizations &l10n = appLocalizationsFor(languageCode);
    // Taken from the chosen texts, not from the setting's code, so the locale and font match the
    // texts after a fallback.
    const QString language = l10n.localeName;
    QLocale::setDefault(QLocale(language));
    QApplication::setLayoutDirection(l10n.isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    // Starts from the system font each time, so leaving Persian drops its font family.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const auto family = vazirmatnFontFamilyFor(language))
        font.setFamilies({*family});
    QApplication::setFont(font);
}

}

const AppLocalizations &appLocalizations()
{
    return appLocalizationsFor(appSettings().languageCode());
}

void followLanguageSetting(SettingsService &settings)
{
    applyLanguage(settings.languageCode());
    QObject::connect(&settings, &SettingsService::languageChanged, &settings,
                     [&settings] { applyLanguage(settings.languageCode()); });
}

}

/*
 * Picks one of two text tables, strictly by locale, where another language throws, or leniently by
 * language code, where Persian is the fallback.
 */
#include "AppLocalizations.h"

namespace zel {

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return appLocalizationsEn();
    case QLocale::Persian:
        return appLocalizationsFa();
    default:
        // A German locale, for example, is reported as "de".
        throw UnsupportedLocaleException(
            QStringLiteral("No texts for the unsupported locale \"%1\"; only en and fa are offered.")
                .arg(QLocale::languageToCode(locale.language())));
    }
}

const AppLocalizations &appLocalizationsFor(const QString &languageCode)
{
    // Only the language part counts, so "en_US" gives English too.
    return QLocale(languageCode).language() == QLocale::English ? appLocalizationsEn() : appLocalizationsFa();
}

}

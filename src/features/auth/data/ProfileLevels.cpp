/*
 * Lists the profile levels and maps a level to a known one or to its label.
 */
#include "ProfileLevels.h"

#include "l10n/AppLocalizations.h"

namespace zel {

QStringList profileLevels() { return {QStringLiteral("kids"), QStringLiteral("teen"), QStringLiteral("adult")}; }

QString knownProfileLevel(const QString &level)
{
    // The match is exact, so "Kids" reads as "adult", whereas isRestrictedProfile counts an
    // unknown level as restricted.
    return profileLevels().contains(level) ? level : QStringLiteral("adult");
}

QString profileLevelLabel(const QString &level, const AppLocalizations &l10n)
{
    if (level == QLatin1String("kids"))
        return l10n.profileLevelKids;
    if (level == QLatin1String("teen"))
        return l10n.profileLevelTeen;
    return l10n.profileLevelAdult;
}

}

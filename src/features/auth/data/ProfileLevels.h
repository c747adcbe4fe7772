#pragma once

#include <QString>
#include <QStringList>

namespace zel {

struct AppLocalizations;

// The content levels a profile can be given, in the order offered.
QStringList profileLevels();
// The level as one of them: anything else reads as "adult".
QString knownProfileLevel(const QString &level);
// "Kids", "Teen", or "Adult" for every other level.
QString profileLevelLabel(const QString &level, const AppLocalizations &l10n);

}

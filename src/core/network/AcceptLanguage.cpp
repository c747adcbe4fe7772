/*
 * Gives the shown localisation's locale name as Latin-1 header bytes.
 */
#include "AcceptLanguage.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

namespace zel {

QByteArray appAcceptLanguage() { return appLocalizations().localeName.toString().toLatin1(); }

}

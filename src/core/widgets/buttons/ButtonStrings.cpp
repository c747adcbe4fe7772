/*
 * Copies the fixed button labels out of the active localisation and keeps a pointer to it for the
 * counted one.
 */
#include "ButtonStrings.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

namespace zel {

QString ButtonStrings::badgeCount(qint64 count) const
{
    // Needs a value made by from(), and the localisation it was made from must still exist.
    return m_l10n->buttonBadgeCountSemantic(count);
}

ButtonStrings ButtonStrings::from(const AppLocalizations &l10n)
{
    ButtonStrings strings;
    strings.loading = l10n.buttonLoading;
    strings.delete_ = l10n.buttonDelete;
    strings.close = l10n.buttonClose;
    strings.retry = l10n.buttonRetry;
    strings.back = l10n.buttonBack;
    strings.m_l10n = &l10n;
    return strings;
}

ButtonStrings ButtonStrings::of(const QWidget *)
{
    return from(appLocalizations());
}

}

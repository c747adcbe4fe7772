/*
 * Maps a settings row to the text saying why it is unavailable, or to nothing. Two rows depend on
 * compile-time capability flags; both flags are true, so every row currently yields nothing.
 */
#include "SettingsAvailability.h"

#include "PlatformCapabilities.h"
#include "l10n/AppLocalizations.h"

namespace zel {

std::optional<QString> SettingsAvailability::reasonFor(SettingsRowId row, const AppLocalizations &l10n)
{
    switch (row) {
    case SettingsRowId::notificationsPush:
        if (!PlatformCapabilities::pushNotificationsSupported)
            return l10n.settingsUnavailablePushReason;
        return std::nullopt;
    case SettingsRowId::privacyShareAnalytics:
        if (!PlatformCapabilities::analyticsReportingSupported)
            return l10n.settingsUnavailableAnalyticsReason;
        return std::nullopt;
    default:
        // Downloads work everywhere.
        return std::nullopt;
    }
}

}

#pragma once

#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;

// The settings rows whose availability depends on the platform.
enum class SettingsRowId {
    notificationsPush,
    privacyShareAnalytics,
    downloadsQuality,
    downloadsWifiOnly,
    downloadsStorageCap,
    downloadsAutoDeleteWatched,
    downloadsOfflineGraceDays,
    downloadsPrefetchCount,
};

struct SettingsAvailability {
    // Why the row is not available here, in the user's language; nothing when it is.
    static std::optional<QString> reasonFor(SettingsRowId row, const AppLocalizations &l10n);
};

}

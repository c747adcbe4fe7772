#pragma once

#include <QString>

namespace zel {

// What this desktop offers; the rest of the application asks here instead of testing
// for a platform.
struct PlatformCapabilities {
    static constexpr bool hasMediaSession = true;
    // Only once the build names the application's own Google client.
    static bool canGoogleSignIn();
    static constexpr bool pushNotificationsSupported = true;
    static constexpr bool analyticsReportingSupported = true;

    // The platform name reported with telemetry.
    static constexpr const char *telemetryPlatform()
    {
#if defined(Q_OS_MACOS)
        return "macOS";
#elif defined(Q_OS_WIN)
        return "Windows";
#else
        return "Linux";
#endif
    }
};

}

#pragma once

#include "core/platform/PlatformCapabilities.h"
#include "core/storage/KeyValueStore.h"

#include <QString>

namespace zel {

// The installation's stable id and the device name sent with sign-in, registration and
// token refresh.
class DeviceIdentity {
public:
    static constexpr auto kIdKey = "zel.device.id";

    explicit DeviceIdentity(KeyValueStore &preferences) : m_preferences(preferences) {}

    // A random version-4 UUID in lower case, created and stored on first use.
    QString id() const;
    static QString name() { return QStringLiteral("ZELVANTA ") + QLatin1String(PlatformCapabilities::telemetryPlatform()); }

private:
    KeyValueStore &m_preferences;
};

}

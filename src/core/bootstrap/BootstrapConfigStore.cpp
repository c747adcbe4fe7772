/*
 * Keeps the accepted envelope as signed text and decodes it afresh on loading, so cached and
 * shipped copies pass through the same signature and serial checks. Saving moves the highest
 * serial upwards only, and loading measures both candidates against it.
 */
#include "BootstrapConfigStore.h"

#include "base/AppException.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/StrictDecoding.h"

#include <QFile>

namespace zel {

BootstrapConfigStore::BootstrapConfigStore(KeyValueStore &preferences, const BootstrapSettings &settings)
    : m_preferences(preferences), m_domains(settings.scheme, settings.hosts),
      m_shippedConfigPath(settings.shippedConfigPath)
{
}

std::optional<RemoteConfig> BootstrapConfigStore::loadCachedConfig(const SignedConfigVerifier &verifier) const
{
    const auto highestSerial = highestAcceptedSerial();
    if (auto cached = acceptable(m_preferences.getString(QLatin1String(kCachedSignedConfigKey)), verifier, highestSerial))
        return cached;
    return acceptable(readShippedConfig(), verifier, highestSerial);
}

// With 7 stored, saving serial 7 refreshes the envelope but leaves the number alone. Success on
// host 0 leaves an earlier remembered mirror in place.
void BootstrapConfigStore::saveSuccess(int hostIndex, const QString &envelope, qint64 configSerial)
{
    m_preferences.setString(QLatin1String(kCachedSignedConfigKey), envelope);
    const auto highestSerial = highestAcceptedSerial();
    if (!highestSerial || configSerial > *highestSerial)
        m_preferences.setInt(QLatin1String(kHighestConfigSerialKey), configSerial);
    // The primary host is always tried first anyway; only mirrors are remembered.
    if (hostIndex >= 1)
        m_preferences.setString(QLatin1String(kLastSuccessfulDomainKey), m_domains.hostFor(hostIndex));
}

std::optional<qint64> BootstrapConfigStore::highestAcceptedSerial() const
{
    return m_preferences.getInt(QLatin1String(kHighestConfigSerialKey));
}

std::optional<int> BootstrapConfigStore::lastSuccessfulIndex() const
{
    // The mirror is stored by name, not by position, so its index is looked up in the present host
    // list.
    const auto host = m_preferences.getString(QLatin1String(kLastSuccessfulDomainKey));
    return host ? m_domains.indexOfHost(*host) : std::nullopt;
}

std::optional<RemoteConfig> BootstrapConfigStore::acceptable(const std::optional<QString> &envelope,
                                                             const SignedConfigVerifier &verifier,
                                                             std::optional<qint64> highestSerial) const
{
    if (!envelope)
        return std::nullopt;
    try {
        RemoteConfig config = decodeSignedConfig(*envelope, verifier);
        // An equal serial must pass, as the cached envelope is normally the very one that set the
        // highest serial.
        if (highestSerial && config.configSerial < *highestSerial)
            return std::nullopt;
        return config;
    } catch (const AppException &) {
        return std::nullopt;
    }
}

std::optional<QString> BootstrapConfigStore::readShippedConfig() const
{
    QFile file(m_shippedConfigPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reading one byte past the limit lets an oversized file be told from one that just fits.
    return decodeStrictUtf8(file.read(kSignedConfigMaxBytes + 1));
}

}

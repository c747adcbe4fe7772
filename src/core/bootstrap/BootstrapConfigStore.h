#pragma once

#include "BootstrapSettings.h"
#include "ConfigDomainSequence.h"
#include "RemoteConfig.h"
#include "SignedConfigVerifier.h"

#include <optional>

namespace zel {

class KeyValueStore;

// The last accepted configuration, the replay guard's highest serial and the last mirror
// that worked, kept in the preferences store; plus the signed default shipped inside the
// application. Stored and shipped envelopes are verified again whenever they are used.
class BootstrapConfigStore {
public:
    static constexpr char kCachedSignedConfigKey[] = "bootstrap.cached_signed_config";
    static constexpr char kHighestConfigSerialKey[] = "bootstrap.highest_config_serial";
    static constexpr char kLastSuccessfulDomainKey[] = "bootstrap.last_successful_domain";

    BootstrapConfigStore(KeyValueStore &preferences, const BootstrapSettings &settings);

    // The cached configuration, else the shipped default, else nothing. An envelope that
    // no longer verifies, or whose serial is below the highest accepted one, is skipped.
    std::optional<RemoteConfig> loadCachedConfig(const SignedConfigVerifier &verifier) const;
    void saveSuccess(int hostIndex, const QString &envelope, qint64 configSerial);

    std::optional<qint64> highestAcceptedSerial() const;
    std::optional<int> lastSuccessfulIndex() const;

private:
    std::optional<RemoteConfig> acceptable(const std::optional<QString> &envelope, const SignedConfigVerifier &verifier,
                                           std::optional<qint64> highestSerial) const;
    std::optional<QString> readShippedConfig() const;

    KeyValueStore &m_preferences;
    ConfigDomainSequence m_domains;
    QString m_shippedConfigPath;
};

}

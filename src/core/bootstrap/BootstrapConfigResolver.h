#pragma once

#include "BootstrapConfigStore.h"
#include "BootstrapEventSink.h"
#include "BootstrapResolver.h"
#include "BootstrapSettings.h"
#include "ConfigDomainSequence.h"
#include "SignedConfigVerifier.h"

#include <chrono>

class QNetworkAccessManager;

namespace zel {

class KeyValueStore;

struct BootstrapResolverPolicy {
    static constexpr int attemptsPerHost = 3;
    static constexpr std::chrono::seconds pauseBetweenAttempts{15};
};

// Tries the hosts in order, each up to three times with a pause between attempts, and
// accepts the first envelope that verifies, validates and is not a replay. Between
// hosts there is no pause. With every host failed it falls back to the local store.
class BootstrapConfigResolver final : public BootstrapResolver {
public:
    BootstrapConfigResolver(QNetworkAccessManager &network, ConfigDomainSequence domains, BootstrapEventSink &events,
                            BootstrapConfigStore store, SignedConfigVerifier verifier,
                            int attemptsPerHost = BootstrapResolverPolicy::attemptsPerHost);

    QCoro::Task<BootstrapResolution> resolve(DomainFailedCallback onDomainFailed, CancellationToken token) override;

private:
    void emitEvent(const QString &name, const BootstrapEventParameters &parameters);
    void rejectReplayedSerial(qint64 configSerial) const;
    BootstrapExhausted exhausted(qint64 startedAtMs);

    QNetworkAccessManager &m_network;
    ConfigDomainSequence m_domains;
    BootstrapEventSink &m_events;
    BootstrapConfigStore m_store;
    SignedConfigVerifier m_verifier;
    int m_attemptsPerHost = 0;
};

// One resolution over an HTTP client of its own, closed when the resolution ends.
class ClientOwningResolver final : public BootstrapResolver {
public:
    ClientOwningResolver(BootstrapSettings settings, SignedConfigVerifier verifier, BootstrapEventSink &events,
                         KeyValueStore &preferences);

    QCoro::Task<BootstrapResolution> resolve(DomainFailedCallback onDomainFailed, CancellationToken token) override;

private:
    BootstrapSettings m_settings;
    SignedConfigVerifier m_verifier;
    BootstrapEventSink &m_events;
    KeyValueStore &m_preferences;
};

}

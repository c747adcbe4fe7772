#pragma once

#include "base/ChangeNotifier.h"
#include "BootstrapEventSink.h"
#include "BootstrapResolver.h"
#include "BootstrapSettings.h"
#include "BootstrapState.h"
#include "CancellationToken.h"
#include "UpdateDecision.h"
#include "UpdateInstaller.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

// The state machine behind the start-up gate: resolves the signed configuration,
// applies its API base, decides about updates, and ends in BootstrapReady, on which the
// application wires its services. The gate renders state() and calls the actions.
class BootstrapController final : public ChangeNotifier {
    Q_OBJECT
public:
    using ResolverFactory = std::function<std::unique_ptr<BootstrapResolver>()>;
    using CacheLoader = std::function<std::optional<RemoteConfig>()>;

    struct Dependencies {
        ResolverFactory resolverFactory;
        CacheLoader cacheLoader;
        std::shared_ptr<UpdateInstaller> installer;
        BootstrapEventSink *eventSink = nullptr;
        VersionLoader versionLoader = installedVersionString;
        bool enabled = true;
    };

    explicit BootstrapController(Dependencies dependencies, QObject *parent = nullptr);
    ~BootstrapController() override;

    const BootstrapState &state() const { return m_state; }

    // Starts the first resolve attempt; later calls do nothing.
    void start();
    // After a failure resolves again; after a failed update runs it again.
    QCoro::Task<void> retry();
    // Finishes start-up on the cached configuration, when one is known and offered.
    void continueOffline();
    // Runs the update installer for the offered update.
    QCoro::Task<void> startUpdate();
    // Declines an optional update.
    void skipUpdate();
    // Stops everything; later results change nothing.
    void dispose();

private:
    QCoro::Task<void> runResolveAttempt();
    void onDomainFailed(const CancellationToken &token);
    void handleResolved(const RemoteConfig &config, int hostIndex);
    void onUpdateProgress(const CancellationToken &token, double value);
    void offerUpdate(const UpdateDecision &decision, const QString &event, const BootstrapEventParameters &parameters);
    void complete();
    void setState(BootstrapState state);
    void emitEvent(const QString &name, const BootstrapEventParameters &parameters = {});
    std::optional<RemoteConfig> loadCache();
    bool isCurrentResolve(const CancellationToken &token) const;
    bool isCurrentUpdate(const CancellationToken &token) const;

    Dependencies m_dependencies;
    BootstrapState m_state;
    bool m_disposed = false;
    bool m_started = false;
    bool m_cacheLookupStarted = false;
    qint64 m_startedAtMs = 0;
    std::optional<CancellationToken> m_resolveToken;
    std::optional<CancellationToken> m_updateToken;
    std::optional<RemoteConfig> m_cachedConfig;
    std::optional<UpdateDecision> m_pendingDecision;
    std::optional<int> m_domainIndex;
    double m_lastProgress = 0.0;
};

// The process's controller: resolves over the production hosts with the production key,
// the process event log, the preferences store and the desktop update installer.
std::unique_ptr<BootstrapController> createAppBootstrapController(
    const BootstrapSettings &settings = BootstrapSettings::production());

}

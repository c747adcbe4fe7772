/*
 * Drives the start-up gate as a state machine: resolve a configuration, apply its API address,
 * compare versions, then offer an update or let the application go on. The resolver and the
 * installer run as coroutines, and each run holds a cancellation token that also serves as its
 * identity. Results and callbacks count only while their token is the current one, which is how
 * late answers from replaced or cancelled runs are dropped. State changes pass through setState,
 * which notifies listeners synchronously, so a listener may start, skip or cancel something before
 * the calling method continues.
 */
#include "BootstrapController.h"

#include "base/Clock.h"
#include "BootstrapConfigResolver.h"
#include "BootstrapConfigStore.h"
#include "BootstrapEventSink.h"
#include "core/network/ApiConfig.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/TypeName.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

namespace zel {

// When disabled, the state is ready from the outset, but listeners are not told and the API base
// is not marked as resolved until start runs.
BootstrapController::BootstrapController(Dependencies dependencies, QObject *parent)
    : ChangeNotifier(parent), m_dependencies(std::move(dependencies)),
      m_state(m_dependencies.enabled ? BootstrapState(BootstrapResolving{}) : BootstrapState(BootstrapReady{}))
{
}

BootstrapController::~BootstrapController() { dispose(); }

void BootstrapController::start()
{
    if (m_disposed || m_started)
        return;
    m_started = true;
    if (!m_dependencies.enabled) {
        setState(BootstrapReady{});
        return;
    }
    // Set once and kept across retries, so the reported duration covers the whole start-up,
    // including time spent waiting for the user.
    m_startedAtMs = appClock().nowMs();
    runResolveAttempt();
}

// Repeats whichever step failed, the resolution or the update; in other states the call does
// nothing.
QCoro::Task<void> BootstrapController::retry()
{
    if (m_disposed)
        co_return;
    if (std::holds_alternative<BootstrapFailed>(m_state))
        co_await runResolveAttempt();
    else if (std::holds_alternative<BootstrapUpdateError>(m_state))
        co_await startUpdate();
}

QCoro::Task<void> BootstrapController::runResolveAttempt()
{
    // Cancelling the predecessor and storing a new token makes this the only run whose results
    // count.
    if (m_resolveToken)
        m_resolveToken->cancel();
    const CancellationToken token;
    m_resolveToken = token;
    setState(BootstrapResolving{});
    // Everything after a suspension goes through self: the controller may be gone.
    const QPointer<BootstrapController> self(this);
    try {
        // Held by the coroutine frame, so the resolver outlives the suspension even if the
        // controller does not.
        const std::unique_ptr<BootstrapResolver> resolver = m_dependencies.resolverFactory();
        // Captures the guarded pointer and this run's token, since a host can fail after the
        // controller is gone or after a newer run has begun.
        const DomainFailedCallback onDomainFailed = [self, token](int) {
            if (self)
                self->onDomainFailed(token);
        };
        // Started in a statement of its own: GCC 12 destroys argument temporaries of an
        // awaited call twice.
        QCoro::Task<BootstrapResolution> resolution = resolver->resolve(onDomainFailed, token);
        const BootstrapResolution outcome = co_await std::move(resolution);
        if (!self || !self->isCurrentResolve(token))
            co_return;
        if (const auto *resolved = std::get_if<BootstrapResolved>(&outcome)) {
            handleResolved(resolved->config, resolved->hostIndex);
        } else if (const auto *exhausted = std::get_if<BootstrapExhausted>(&outcome)) {
            // Replaces what an earlier lookup found, even with nothing, so the offline choice
            // matches the store's latest answer.
            m_cachedConfig = exhausted->fallback;
            setState(BootstrapFailed{m_cachedConfig.has_value()});
        }
    } catch (...) {
        if (self && self->isCurrentResolve(token)) {
            qInfo().noquote() << QStringLiteral("bootstrap: unexpected failure ") + currentExceptionTypeName();
            setState(BootstrapFailed{m_cachedConfig.has_value()});
        }
    }
    // The token is cleared only if it is still this run's own: a listener told of the failure may
    // already have called retry and stored a newer one.
    if (self && self->m_resolveToken == token)
        self->m_resolveToken.reset();
}

// The first failed host changes the gate to its retrying form and looks for a cached
// configuration, so the user can go on offline while the remaining hosts are still being tried.
void BootstrapController::onDomainFailed(const CancellationToken &token)
{
    if (!isCurrentResolve(token))
        return;
    if (const auto *resolving = std::get_if<BootstrapResolving>(&m_state); resolving && !resolving->retrying)
        setState(BootstrapResolving{m_cachedConfig.has_value(), true});
    if (m_cacheLookupStarted)
        return;
    // Set before the lookup and not reset by a retry, so further failed hosts do not read and
    // verify the stored envelopes again.
    m_cacheLookupStarted = true;
    const auto found = loadCache();
    // Checked again because the state change above may have led a listener to continue offline or
    // to dispose of the controller.
    if (!found || !isCurrentResolve(token))
        return;
    m_cachedConfig = found;
    if (std::holds_alternative<BootstrapResolving>(m_state))
        setState(BootstrapResolving{true, true});
}

void BootstrapController::handleResolved(const RemoteConfig &config, int hostIndex)
{
    m_domainIndex = hostIndex;
    // A refused base address counts as a failed start-up although the envelope was valid; the user
    // may then retry or go on with a cached configuration, if there is one.
    if (!ApiConfig::applyRemoteBaseUrl(config.api.baseUrl, config.api.version)) {
        emitEvent(QStringLiteral("bootstrap_config_invalid"),
                  {{QStringLiteral("domain_index"), hostIndex}, {QStringLiteral("error_type"), QStringLiteral("invalidConfig")}});
        if (!m_cachedConfig) {
            m_cachedConfig = loadCache();
            m_cacheLookupStarted = true;
        }
        setState(BootstrapFailed{m_cachedConfig.has_value()});
        return;
    }
    const auto installed = readInstalledVersion(m_dependencies.versionLoader);
    // Without an installed version there is nothing to compare, so start-up goes on instead of
    // blocking the user.
    if (!installed) {
        complete();
        return;
    }
    const UpdateDecision decision = evaluateUpdate(config, *installed);
    const BootstrapEventParameters parameters{{QStringLiteral("domain_index"), hostIndex}};
    switch (decision.kind) {
    case UpdateDecisionKind::none:
        complete();
        break;
    case UpdateDecisionKind::optional:
        offerUpdate(decision, QStringLiteral("bootstrap_update_available"), parameters);
        break;
    case UpdateDecisionKind::mandatory:
        offerUpdate(decision, QStringLiteral("bootstrap_update_required"), parameters);
        break;
    }
}

void BootstrapController::offerUpdate(const UpdateDecision &decision, const QString &event,
                                      const BootstrapEventParameters &parameters)
{
    // Stored before listeners are notified, because startUpdate does nothing without a pending
    // decision and a listener may call it at once.
    m_pendingDecision = decision;
    emitEvent(event, parameters);
    setState(BootstrapUpdateAvailable{decision});
}

void BootstrapController::complete()
{
    BootstrapEventParameters parameters{{QStringLiteral("duration_ms"), appClock().nowMs() - m_startedAtMs}};
    if (m_domainIndex)
        parameters.append({QStringLiteral("domain_index"), *m_domainIndex});
    emitEvent(QStringLiteral("bootstrap_completed"), parameters);
    setState(BootstrapReady{});
}

// Works only while the current state offers it: the flag in the resolving or failed state must be
// set, and a cached configuration must exist.
void BootstrapController::continueOffline()
{
    if (m_disposed || !m_cachedConfig)
        return;
    const auto *resolving = std::get_if<BootstrapResolving>(&m_state);
    const auto *failed = std::get_if<BootstrapFailed>(&m_state);
    if (!(resolving && resolving->canContinueOffline) && !(failed && failed->canContinueOffline))
        return;
    // Ends the running resolution; its late results must not count.
    if (m_resolveToken)
        m_resolveToken->cancel();
    // Without a current token, the cancelled run can neither set a state nor clear a later run's
    // token when it resumes.
    m_resolveToken.reset();
    const RemoteConfig config = *m_cachedConfig;
    ApiConfig::applyRemoteBaseUrl(config.api.baseUrl, config.api.version);
    setState(BootstrapResolving{});
    // Offline only a mandatory update stops start-up; an optional one is not offered.
    const auto installed = readInstalledVersion(m_dependencies.versionLoader);
    const UpdateDecision decision = installed ? evaluateUpdate(config, *installed) : UpdateDecision{};
    if (decision.kind == UpdateDecisionKind::mandatory)
        offerUpdate(decision, QStringLiteral("bootstrap_update_required"), {});
    else
        setState(BootstrapReady{});
}

// Starts the offered update, or repeats it after an error. While one is running the state is
// neither of these two, so a second call has no effect.
QCoro::Task<void> BootstrapController::startUpdate()
{
    const bool offered = std::holds_alternative<BootstrapUpdateAvailable>(m_state)
        || std::holds_alternative<BootstrapUpdateError>(m_state);
    if (m_disposed || !m_pendingDecision || !offered)
        co_return;
    const UpdateDecision decision = *m_pendingDecision;
    const bool required = decision.kind == UpdateDecisionKind::mandatory;
    if (m_updateToken)
        m_updateToken->cancel();
    const CancellationToken token;
    m_updateToken = token;
    m_lastProgress = 0.0;
    setState(BootstrapUpdating{0.0});

    const QPointer<BootstrapController> self(this);
    // A shared copy keeps the installer alive during the download, even if the controller is
    // destroyed meanwhile.
    const std::shared_ptr<UpdateInstaller> installer = m_dependencies.installer;
    // The starting value covers an installer that throws: the outcome stays a failed download and
    // the gate shows an error that can be retried.
    UpdateInstallOutcome outcome = UpdateInstallOutcome::downloadFailed;
    const UpdateProgressCallback onProgress = [self, token](double value) {
        if (self)
            self->onUpdateProgress(token, value);
    };
    try {
        // Started in a statement of its own: GCC 12 destroys argument temporaries of an
        // awaited call twice.
        QCoro::Task<UpdateInstallOutcome> installation = installer->install(decision.update, token, onProgress);
        outcome = co_await std::move(installation);
    } catch (...) {
        qInfo().noquote() << QStringLiteral("bootstrap: update install threw ") + currentExceptionTypeName();
    }
    if (!self || !self->isCurrentUpdate(token))
        co_return;
    // Cleared before the outcome is handled, so a late progress call cannot put the gate back into
    // the updating state.
    m_updateToken.reset();
    switch (outcome) {
    case UpdateInstallOutcome::openedExternally:
        // A mandatory update keeps the gate closed until the new version is running.
        if (required)
            setState(BootstrapUpdateAvailable{decision});
        else
            complete();
        break;
    case UpdateInstallOutcome::downloadFailed:
    case UpdateInstallOutcome::installFailed:
        // The flag decides whether the error can be skipped; after a mandatory update only another
        // try remains.
        setState(BootstrapUpdateError{required});
        break;
    // Reached when the installer itself reports a cancel, since a cancelled token has already
    // returned above. The same offer is shown again.
    case UpdateInstallOutcome::cancelled:
        setState(BootstrapUpdateAvailable{decision});
        break;
    }
}

void BootstrapController::onUpdateProgress(const CancellationToken &token, double value)
{
    if (!isCurrentUpdate(token))
        return;
    // NaN is handled first because clamping would let it through.
    const double progress = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    // Small steps are not worth a rebuild of the gate; the end always is.
    if (std::abs(progress - m_lastProgress) < 0.01 && progress < 1.0)
        return;
    // Steps are measured from the last value shown, so small ones add up: after 0.500, both 0.504
    // and 0.508 are dropped, but 0.512 is shown.
    m_lastProgress = progress;
    setState(BootstrapUpdating{progress});
}

// Only an optional update can be skipped, either at the offer or after it failed. A skip counts as
// a normal completion and is reported as one.
void BootstrapController::skipUpdate()
{
    const auto *available = std::get_if<BootstrapUpdateAvailable>(&m_state);
    const auto *error = std::get_if<BootstrapUpdateError>(&m_state);
    if ((available && available->decision.kind == UpdateDecisionKind::optional) || (error && !error->required))
        complete();
}

void BootstrapController::dispose()
{
    if (m_disposed)
        return;
    // Set before the tokens are cancelled, so anything that runs in response finds state changes
    // already blocked. Calling dispose again, as the destructor does, is harmless.
    m_disposed = true;
    if (m_resolveToken)
        m_resolveToken->cancel();
    if (m_updateToken)
        m_updateToken->cancel();
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

void BootstrapController::setState(BootstrapState state)
{
    if (m_disposed)
        return;
    // The state is stored and the API base marked before the signal goes out, so a listener that
    // creates services on the ready state finds both in place.
    m_state = std::move(state);
    // The API base is final once start-up may go on; services created from now on use it.
    if (std::holds_alternative<BootstrapReady>(m_state))
        ApiConfig::markResolved();
    emit changed();
}

// A sink that throws must not stop start-up, so a failed report is simply lost.
void BootstrapController::emitEvent(const QString &name, const BootstrapEventParameters &parameters)
{
    try {
        m_dependencies.eventSink->emitEvent(name, parameters);
    } catch (...) {
    }
}

// A loader that throws counts as having no cache, which only removes the offline choice.
std::optional<RemoteConfig> BootstrapController::loadCache()
{
    try {
        return m_dependencies.cacheLoader();
    } catch (...) {
        return std::nullopt;
    }
}

// The comparison tells this run from a newer one, and the cancel check covers a token that was
// cancelled but not yet replaced.
bool BootstrapController::isCurrentResolve(const CancellationToken &token) const
{
    return !m_disposed && m_resolveToken == token && !token.isCancelled();
}

bool BootstrapController::isCurrentUpdate(const CancellationToken &token) const
{
    return !m_disposed && m_updateToken == token && !token.isCancelled();
}

// Settings and verifier are captured by value because the callbacks outlive this call, while the
// event log is captured by reference and must outlive the controller. Each resolution gets a new
// resolver, and each cache lookup a new store over the same preferences.
std::unique_ptr<BootstrapController> createAppBootstrapController(const BootstrapSettings &settings)
{
    const SignedConfigVerifier verifier(settings.verificationKeys);
    BufferedBootstrapEventSink &events = appBootstrapEventLog();
    BootstrapController::Dependencies dependencies;
    dependencies.resolverFactory = [settings, verifier, &events] {
        return std::make_unique<ClientOwningResolver>(settings, verifier, events, appPreferences());
    };
    dependencies.cacheLoader = [settings, verifier] {
        return BootstrapConfigStore(appPreferences(), settings).loadCachedConfig(verifier);
    };
    dependencies.installer = createPlatformUpdateInstaller();
    dependencies.eventSink = &events;
    return std::make_unique<BootstrapController>(std::move(dependencies));
}

}

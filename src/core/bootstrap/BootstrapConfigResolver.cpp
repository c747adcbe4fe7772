/*
 * Searches the configured hosts for a signed configuration and returns a resolved, cancelled or
 * exhausted outcome. An attempt fetches, decodes, checks the serial and stores, in that order, so
 * nothing reaches the store before it has passed the checks. Failures inside an attempt become
 * events and pauses, while cancellation ends the whole search. Only when the search ends without a
 * result is the store asked for a fallback. The owning variant runs the same search over a network
 * client that lives exactly as long as the search.
 */
#include "BootstrapConfigResolver.h"

#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "BootstrapExceptions.h"
#include "BootstrapFailureClassifier.h"
#include "ConfigFetcher.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/WaitSchedule.h"

#include <QNetworkAccessManager>

namespace zel {
namespace {

// The type of a stored exception can only be learnt by throwing it again.
bool isCancellation(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BootstrapCancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Validation and signature failures have events of their own; transport failures are
// reported as a retry, and not at all after the last attempt on a host.
std::optional<QString> failureEventFor(BootstrapFailureType type, bool anotherAttemptFollows)
{
    switch (type) {
    case BootstrapFailureType::malformedJson:
    case BootstrapFailureType::invalidSchema:
    case BootstrapFailureType::invalidConfig:
        return QStringLiteral("bootstrap_config_invalid");
    case BootstrapFailureType::invalidSignature:
        return QStringLiteral("bootstrap_signature_invalid");
    default:
        return anotherAttemptFollows ? std::optional<QString>(QStringLiteral("bootstrap_retry")) : std::nullopt;
    }
}

}

// At least one attempt per host is made, even if zero or a negative number is passed.
BootstrapConfigResolver::BootstrapConfigResolver(QNetworkAccessManager &network, ConfigDomainSequence domains,
                                                 BootstrapEventSink &events, BootstrapConfigStore store,
                                                 SignedConfigVerifier verifier, int attemptsPerHost)
    : m_network(network), m_domains(std::move(domains)), m_events(events), m_store(std::move(store)),
      m_verifier(std::move(verifier)), m_attemptsPerHost(std::max(1, attemptsPerHost))
{
}

QCoro::Task<BootstrapResolution> BootstrapConfigResolver::resolve(DomainFailedCallback onDomainFailed,
                                                                  CancellationToken token)
{
    const qint64 startedAtMs = appClock().nowMs();
    emitEvent(QStringLiteral("bootstrap_started"), {});
    try {
        // The mirror remembered from an earlier run influences the order in which the hosts are
        // tried.
        const QList<int> order = ConfigDomainSequence::resolutionOrder(m_store.lastSuccessfulIndex(), m_domains.highestIndex());
        for (const int index : order) {
            const QString host = m_domains.hostFor(index);
            BootstrapFailureType lastFailure = BootstrapFailureType::unknown;
            for (int attempt = 1; attempt <= m_attemptsPerHost; ++attempt) {
                if (token.isCancelled())
                    co_return BootstrapResolutionCancelled{};
                // One list serves the whole attempt: it is sent as it is first, then extended with
                // the duration on success or the error type on failure.
                BootstrapEventParameters parameters{
                    {QStringLiteral("domain"), host}, {QStringLiteral("domain_index"), index}, {QStringLiteral("attempt"), attempt}};
                emitEvent(QStringLiteral("bootstrap_domain_attempt"), parameters);
                // The exception is carried out of the handler because C++ forbids co_await inside
                // a catch block, and the pause further down needs one.
                std::exception_ptr failure;
                try {
                    // Calls are started in statements of their own: GCC 12 mishandles
                    // argument temporaries inside a co_await expression.
                    QCoro::Task<QString> fetch = fetchSignedConfig(m_network, m_domains.configUrlFor(index), token);
                    const QString envelope = co_await std::move(fetch);
                    RemoteConfig config = decodeSignedConfig(envelope, m_verifier);
                    // Runs after decoding, as the serial means nothing until the signature has
                    // been verified. A throw here counts as a failed attempt.
                    rejectReplayedSerial(config.configSerial);
                    // Cancellation may arrive while the download is finishing; the result is then
                    // dropped before it can change the store.
                    if (token.isCancelled())
                        co_return BootstrapResolutionCancelled{};
                    m_store.saveSuccess(index, envelope, config.configSerial);
                    parameters.append({QStringLiteral("duration_ms"), appClock().nowMs() - startedAtMs});
                    emitEvent(QStringLiteral("bootstrap_domain_selected"), parameters);
                    co_return BootstrapResolved{std::move(config), index};
                } catch (...) {
                    failure = std::current_exception();
                }
                // Any failure that arrives after cancellation is treated as the cancellation
                // itself, whatever its type, so no failure event or pause follows.
                if (isCancellation(failure) || token.isCancelled())
                    co_return BootstrapResolutionCancelled{};
                lastFailure = classifyBootstrapFailure(failure);
                // With three attempts, a host that fails on transport each time yields two
                // "bootstrap_retry" events and two pauses, then goes straight on to
                // "bootstrap_domain_failed".
                const bool anotherAttemptFollows = attempt < m_attemptsPerHost;
                if (const auto event = failureEventFor(lastFailure, anotherAttemptFollows)) {
                    parameters.append({QStringLiteral("error_type"), bootstrapFailureTypeName(lastFailure)});
                    emitEvent(*event, parameters);
                }
                if (anotherAttemptFollows) {
                    QCoro::Task<void> pause = cancellableDelay(waitSchedule().configAttemptPause, token);
                    co_await std::move(pause);
                }
            }
            // Carries the error type of the last attempt only; earlier attempts may have failed
            // differently.
            emitEvent(QStringLiteral("bootstrap_domain_failed"),
                      {{QStringLiteral("domain"), host},
                       {QStringLiteral("domain_index"), index},
                       {QStringLiteral("error_type"), bootstrapFailureTypeName(lastFailure)}});
            // An exception from the callback is swallowed here, since the outer handler would
            // otherwise end the search with hosts still untried.
            try {
                if (onDomainFailed)
                    onDomainFailed(index);
            } catch (...) {
            }
        }
    } catch (const BootstrapCancelled &) {
        co_return BootstrapResolutionCancelled{};
    } catch (...) {
        // Anything unforeseen ends the search like an exhausted host list.
        if (token.isCancelled())
            co_return BootstrapResolutionCancelled{};
    }
    // Reached when the host list runs out and also after an unforeseen error, so both give the
    // caller the same outcome.
    co_return exhausted(startedAtMs);
}

// The fallback in the result is empty when neither the cached nor the shipped configuration is
// acceptable.
BootstrapExhausted BootstrapConfigResolver::exhausted(qint64 startedAtMs)
{
    emitEvent(QStringLiteral("bootstrap_exhausted"), {{QStringLiteral("duration_ms"), appClock().nowMs() - startedAtMs}});
    return BootstrapExhausted{m_store.loadCachedConfig(m_verifier)};
}

// Reporting must not change the outcome: a throw from the sink while announcing a selected host
// would otherwise turn an accepted configuration into a failed attempt.
void BootstrapConfigResolver::emitEvent(const QString &name, const BootstrapEventParameters &parameters)
{
    try {
        m_events.emitEvent(name, parameters);
    } catch (...) {
    }
}

// Only a lower serial is refused. With 7 as the highest accepted, 6 throws while 7 and 8 pass, so
// fetching an unchanged configuration again succeeds. With nothing accepted yet, any serial
// passes.
void BootstrapConfigResolver::rejectReplayedSerial(qint64 configSerial) const
{
    const auto highest = m_store.highestAcceptedSerial();
    if (highest && configSerial < *highest)
        throw ConfigValidationException(BootstrapFailureType::invalidConfig, QStringLiteral("config_serial"));
}

ClientOwningResolver::ClientOwningResolver(BootstrapSettings settings, SignedConfigVerifier verifier,
                                           BootstrapEventSink &events, KeyValueStore &preferences)
    : m_settings(std::move(settings)), m_verifier(std::move(verifier)), m_events(events), m_preferences(preferences)
{
}

QCoro::Task<BootstrapResolution> ClientOwningResolver::resolve(DomainFailedCallback onDomainFailed,
                                                               CancellationToken token)
{
    // The client is declared before the resolver that refers to it, so it is destroyed after it.
    // The task is awaited here, not handed back, because returning would destroy both while
    // requests are still running.
    GatedNetworkAccessManager network;
    BootstrapConfigResolver resolver(network, ConfigDomainSequence(m_settings.scheme, m_settings.hosts), m_events,
                                     BootstrapConfigStore(m_preferences, m_settings), m_verifier);
    QCoro::Task<BootstrapResolution> resolution = resolver.resolve(std::move(onDomainFailed), std::move(token));
    co_return co_await std::move(resolution);
}

}

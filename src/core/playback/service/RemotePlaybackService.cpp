/*
 * Fetches playback manifests and related addresses over the API client and turns chosen error
 * answers into the typed refusals the player reacts to. A single manifest request passes through
 * the cache, then a fetch already running for the same id, and only then starts a new one, delayed
 * if that id failed recently. Cache, failure times, running fetches and a generation counter sit
 * in one shared State, which coroutines hold by shared pointer so they can finish after the
 * service is gone. Invalidation advances the generation, which stops older fetches from writing
 * their results back. The functions at the end pick a stream for an item and manage the
 * process-wide instance.
 */
#include "RemotePlaybackService.h"

#include "base/Clock.h"
#include "base/ProcessServices.h"
#include "base/WebUrl.h"
#include "core/data/ActiveProfile.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/PathSegment.h"
#include "core/perf/PerfMark.h"
#include "core/playback/data/EmbeddedSource.h"
#include "core/utils/Deadline.h"
#include "core/utils/ServiceSlot.h"
#include "core/utils/SharedResult.h"
#include "PlaybackRefusals.h"

#include <QJsonArray>

namespace zel {

namespace {

using ManifestFetch = SharedResult<std::optional<PlaybackManifest>>;

const QString kStreamLimitCode = QStringLiteral("STREAM_LIMIT_EXCEEDED");
const QString kPremiumRequiredCode = QStringLiteral("PREMIUM_REQUIRED");
const QString kAgeRestrictedCode = QStringLiteral("AGE_RESTRICTED");

// Used both before storing and when reading back, so an entry can turn stale while cached. With an
// expiry of 12:10:00 and the 300 s margin, a manifest counts until just before 12:05:00. A
// manifest without an expiry is never cached.
bool isCacheableManifest(const PlaybackManifest &manifest)
{
    const auto &expiresAt = manifest.expiresAt();
    return expiresAt && appClock().now() < expiresAt->addSecs(-RemotePlaybackService::cacheMargin.count());
}

// Only the id goes through pathSegment; the tail is appended as given and must bring its own
// leading slash.
QString playbackPathOf(const QString &itemId, const QString &tail)
{
    return QStringLiteral("/media/") + pathSegment(itemId) + tail;
}

ServiceSlot<RemotePlaybackService> &playbackRepositorySlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<RemotePlaybackService>>(); });
}

}

// Lives apart from the service because running coroutines share ownership of it. The client is a
// plain pointer, so this sharing does not extend the client's life.
struct RemotePlaybackService::State {
    ApiClient *client = nullptr;
    std::function<void()> onAgeRestricted;
    std::function<void()> onPremiumRequired;
    // Holds at most one running fetch per id; the entry goes when that fetch finishes or on
    // invalidation.
    QHash<QString, ManifestFetch> inFlight;
    QHash<QString, PlaybackManifest> cache;
    // Time of the last failure per id. A later success or an invalidation removes it; an old entry
    // is harmless, since its remaining throttle is zero.
    QHash<QString, QDateTime> failures;
    // Compared with the value a fetch noted at its start: if a fetch began at 0 and an
    // invalidation made it 1, its result still reaches the waiting callers but leaves cache and
    // failures untouched.
    int generation = 0;

    void recordFailure(int fetchGeneration, const QString &itemId)
    {
        if (fetchGeneration == generation)
            failures.insert(itemId, appClock().now());
    }

    void premiumRequired() const
    {
        if (onPremiumRequired)
            onPremiumRequired();
    }

    void ageRestricted() const
    {
        if (onAgeRestricted)
            onAgeRestricted();
    }

    // Static, with the state passed by value, so the coroutine frame itself keeps State alive
    // across its suspensions. Callers sharing the fetch get the same manifest, empty answer or
    // exception.
    static QCoro::Task<std::optional<PlaybackManifest>> fetch(std::shared_ptr<State> state, QString itemId,
                                                              std::chrono::milliseconds throttle)
    {
        // Noted before the throttle delay, so an invalidation during the wait counts as well as
        // one during the request.
        const int fetchGeneration = state->generation;
        if (throttle > std::chrono::milliseconds::zero())
            co_await delay(throttle);
        std::optional<ApiException> refusal;
        try {
            auto request = state->client->get(playbackPathOf(itemId, QStringLiteral("/playback")));
            const QJsonObject body = co_await std::move(request);
            const QJsonValue data = body.value(QLatin1StringView("data"));
            // Accepts the manifest either wrapped in a "data" object or as the whole body.
            PlaybackManifest manifest = PlaybackManifest::fromJson(data.isObject() ? data.toObject() : body);
            perfMark(QStringLiteral("manifest_ok"));
            if (fetchGeneration == state->generation) {
                // Success ends the throttle for this id even when the manifest expires too soon to
                // be cached.
                state->failures.remove(itemId);
                if (isCacheableManifest(manifest))
                    state->cache.insert(itemId, manifest);
            }
            co_return manifest;
        } catch (const ApiException &e) {
            // Kept for after the try block, so that the failure is recorded before any refusal is
            // thrown; refused ids are throttled like network failures.
            refusal = e;
        } catch (const FormatException &) {
            // A manifest of the wrong shape is the caller's to see, not a failed fetch.
            throw;
        } catch (const AppException &) {
            // Network failures and time-outs: no manifest this time.
        }
        state->recordFailure(fetchGeneration, itemId);
        if (refusal) {
            // The stream limit is recognised by its code under any status, while premium needs
            // status 403 as well. Every other 403 runs the age callback, but only the age code
            // throws; what remains ends as no manifest.
            if (refusal->code() == kStreamLimitCode)
                throw PlaybackStreamLimitExceeded();
            if (refusal->statusCode() == 403 && refusal->code() == kPremiumRequiredCode) {
                state->premiumRequired();
                throw PlaybackPremiumRequired();
            }
            if (refusal->statusCode() == 403) {
                state->ageRestricted();
                if (refusal->code() == kAgeRestrictedCode)
                    throw PlaybackAgeRestricted();
            }
        }
        co_return std::nullopt;
    }
};

RemotePlaybackService::RemotePlaybackService(ApiClient &client, std::function<void()> onAgeRestricted,
                                             std::function<void()> onPremiumRequired)
    : m_state(std::make_shared<State>())
{
    m_state->client = &client;
    m_state->onAgeRestricted = std::move(onAgeRestricted);
    m_state->onPremiumRequired = std::move(onPremiumRequired);
}

RemotePlaybackService::~RemotePlaybackService() = default;

// Everything that touches the service object itself happens before the first suspension;
// afterwards only the local copy of the state is used.
QCoro::Task<std::optional<PlaybackManifest>> RemotePlaybackService::manifest(QString itemId, bool fresh)
{
    const std::shared_ptr<State> state = m_state;
    if (!fresh) {
        if (const auto cached = state->cache.constFind(itemId); cached != state->cache.cend()) {
            if (isCacheableManifest(*cached))
                co_return std::optional<PlaybackManifest>(*cached);
            // The entry has come within the expiry margin since it was stored, so it is dropped
            // and a new fetch follows.
            state->cache.remove(itemId);
        }
    }
    // Checked even for a fresh request, so two callers asking for the same id at once cause one
    // request.
    if (const auto running = state->inFlight.constFind(itemId); running != state->inFlight.cend()) {
        // Copied out of the hash first, because the entry may be removed while this coroutine is
        // suspended, which would leave the iterator dangling.
        const ManifestFetch shared = *running;
        co_return co_await shared;
    }
    const std::chrono::milliseconds throttle = throttleRemaining(itemId);
    const ManifestFetch fetch = ManifestFetch::launch([state, itemId, throttle] { return State::fetch(state, itemId, throttle); });
    // Registered before the completion callback is attached; a callback that ran first would find
    // nothing to remove, and the finished fetch would stay listed as running.
    state->inFlight.insert(itemId, fetch);
    // The callback hangs on a fetch that State itself stores, so a strong pointer here would let
    // the two keep each other alive.
    const std::weak_ptr<State> weak = state;
    fetch.whenFinished([weak, itemId, fetch] {
        const std::shared_ptr<State> alive = weak.lock();
        if (!alive)
            return;
        const auto recorded = alive->inFlight.constFind(itemId);
        // After an invalidation a newer fetch may be listed under the same id. Comparing the
        // operation keeps the older one from removing it as it finishes.
        if (recorded != alive->inFlight.cend() && recorded->sameOperation(fetch))
            alive->inFlight.remove(itemId);
    });
    co_return co_await fetch;
}

// Failures here are not recorded, so they do not throttle later single fetches. A missing or
// non-object "data" gives an empty answer, and entries that are not objects are skipped.
QCoro::Task<QHash<QString, PlaybackManifest>> RemotePlaybackService::batch(QStringList itemIds)
{
    QHash<QString, PlaybackManifest> answer;
    if (itemIds.isEmpty())
        co_return answer;
    const std::shared_ptr<State> state = m_state;
    std::optional<ApiException> refusal;
    try {
        QJsonObject body{{QStringLiteral("ids"), QJsonArray::fromStringList(itemIds)}};
        auto request = state->client->post(QStringLiteral("/media/playback-batch"), body, true);
        const QJsonValue data = (co_await std::move(request)).value(QLatin1StringView("data"));
        const QJsonObject manifests = data.toObject();
        for (auto it = manifests.begin(); it != manifests.end(); ++it) {
            if (!it.value().isObject())
                continue;
            try {
                answer.insert(it.key(), PlaybackManifest::fromJson(it.value().toObject()));
            } catch (const FormatException &) {
                // One unreadable manifest costs its own item only.
            }
        }
        co_return answer;
    } catch (const ApiException &e) {
        refusal = e;
    } catch (const AppException &) {
    }
    if (refusal && refusal->code() == kStreamLimitCode)
        throw PlaybackStreamLimitExceeded();
    // The profile callback runs, but unlike in a single fetch nothing is thrown: the caller gets
    // an empty answer.
    if (refusal && refusal->statusCode() == 403 && refusal->code() == kAgeRestrictedCode)
        state->ageRestricted();
    co_return QHash<QString, PlaybackManifest>{};
}

QCoro::Task<std::optional<QUrl>> RemotePlaybackService::externalPlaybackUrl(QString itemId)
{
    const std::shared_ptr<State> state = m_state;
    std::optional<ApiException> refusal;
    try {
        auto request = state->client->post(playbackPathOf(itemId, QStringLiteral("/external-playback-url")),
                                           std::nullopt, true);
        const QJsonValue url = (co_await std::move(request)).value(QLatin1StringView("url"));
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        // A non-string value converts to an empty string, so the type is checked along with the
        // parsed address.
        if (!url.isString() || !parsed.isValid() || !isSecureWebUrl(parsed))
            co_return std::nullopt;
        co_return std::optional<QUrl>(parsed);
    } catch (const ApiException &e) {
        refusal = e;
    } catch (const AppException &) {
    }
    if (refusal) {
        // Here the premium code is enough under any status, and it raises its own refusal type
        // without running the premium callback.
        if (refusal->code() == kPremiumRequiredCode)
            throw ExternalPlaybackPremiumRequired();
        if (refusal->code() == kStreamLimitCode)
            throw PlaybackStreamLimitExceeded();
        if (refusal->statusCode() == 403 && refusal->code() == kAgeRestrictedCode) {
            state->ageRestricted();
            throw PlaybackAgeRestricted();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> RemotePlaybackService::postProgress(QString itemId, Duration duration, Duration position)
{
    const std::shared_ptr<State> state = m_state;
    // Done before the first suspension, so a manifest requested while the report is still under
    // way does not come from the old cache entry.
    state->cache.remove(itemId);
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // Sent as an ordered field list, position before duration. The casts drop fractions of a
    // millisecond: 1,999 µs becomes 1 ms.
    const OrderedJsonFields body{
        {QStringLiteral("position_ms"), qint64(duration_cast<milliseconds>(position).count())},
        {QStringLiteral("duration_ms"), qint64(duration_cast<milliseconds>(duration).count())},
    };
    try {
        auto request = state->client->postNoContentInOrder(playbackPathOf(itemId, QStringLiteral("/progress")), body);
        co_await std::move(request);
    } catch (const AppException &) {
        // Progress is best effort: the next heartbeat reports again.
    }
}

QCoro::Task<void> RemotePlaybackService::postView(QString itemId)
{
    const std::shared_ptr<State> state = m_state;
    const QJsonObject body{{QStringLiteral("watch_time_seconds"), 0}};
    try {
        auto request = state->client->postNoContent(playbackPathOf(itemId, QStringLiteral("/view")), body);
        co_await std::move(request);
    } catch (const AppException &) {
        // A lost view report costs one count, nothing the user sees.
    }
}

// Counts down from the last failure: 2 s after it 3 s remain, and after 7 s the negative rest is
// raised to zero.
std::chrono::milliseconds RemotePlaybackService::throttleRemaining(const QString &itemId) const
{
    const auto failed = m_state->failures.constFind(itemId);
    if (failed == m_state->failures.cend())
        return std::chrono::milliseconds::zero();
    const std::chrono::milliseconds since(failed->msecsTo(appClock().now()));
    return std::max(std::chrono::milliseconds(failureThrottle) - since, std::chrono::milliseconds::zero());
}

void RemotePlaybackService::invalidateManifests()
{
    ++m_state->generation;
    m_state->cache.clear();
    m_state->failures.clear();
    m_state->inFlight.clear();
}

// Each early return still carries the manifest if one arrived, so the caller can have a manifest
// while variantChosen is false and the item is unchanged.
QCoro::Task<ManifestResolution> resolveManifestSource(MediaItem item, StreamQuality quality,
                                                      RemotePlaybackService *service)
{
    ManifestResolution resolution{std::nullopt, item};
    if (!service)
        co_return resolution;
    // The throttle wait happens inside the fetch, so it is added to the limit. With 3 s of
    // throttle left the deadline is 5 s, which still leaves 2 s for the request.
    const auto limit = service->throttleRemaining(item.id()) + std::chrono::seconds(2);
    try {
        auto fetch = withDeadline(service->manifest(item.id(), true), limit, QStringLiteral("manifest"));
        // The refusals are AppExceptions too, so their handlers must stand before the general one,
        // which would otherwise swallow them.
        resolution.manifest = co_await std::move(fetch);
    } catch (const PlaybackStreamLimitExceeded &) {
        throw;
    } catch (const PlaybackAgeRestricted &) {
        throw;
    } catch (const PlaybackPremiumRequired &) {
        throw;
    } catch (const AppException &) {
        // Late or unreadable: the item plays its own source.
    }
    if (!resolution.manifest || resolution.manifest->variants().isEmpty())
        co_return resolution;
    const std::optional<PlaybackVariant> variant = resolution.manifest->bestFor(quality, preferCellularAudio());
    if (!variant)
        co_return resolution;
    resolution.item = withStreamUrl(item, variant->url);
    resolution.variantChosen = true;
    co_return resolution;
}

RemotePlaybackService *appPlaybackRepository() { return playbackRepositorySlot().get(); }

void initAppPlaybackRepository(std::function<void()> onAgeRestricted, std::function<void()> onPremiumRequired)
{
    ServiceSlot<RemotePlaybackService> &slot = playbackRepositorySlot();
    // Returning here also keeps a repeated call from connecting the profile signal a second time.
    if (slot.get())
        return;
    slot.fillOnce([&] {
        return std::make_unique<RemotePlaybackService>(appApiClient(), std::move(onAgeRestricted),
                                                       std::move(onPremiumRequired));
    });
    // Another viewer may see other titles, at other resume positions.
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, &activeProfileId(), [] {
        // Looks the service up at each change instead of capturing it, because the slot can be
        // emptied or given another service later.
        if (RemotePlaybackService *service = appPlaybackRepository())
            service->invalidateManifests();
    });
}

void setAppPlaybackRepository(RemotePlaybackService *service) { playbackRepositorySlot().set(service); }

}

/*
 * Decides whether the active profile may watch an item, using two sources: the profile last found
 * in the repository's list, and a map from profile id to whether that profile is restricted.
 * resolve, refresh and revalidate go through lookup, which publishes a waiting request in
 * m_inFlight so that resolve can join it, and runLookup fills both sources when the profile is
 * found. The free functions near the end wait for resolve and turn its answer into a verdict,
 * while isBlocked answers at once from what is held. Without hydrate the map starts empty and is
 * not written to the preferences.
 */
#include "ActiveProfileMaturityCache.h"

#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "core/data/ActiveProfile.h"
#include "core/models/MediaItem.h"
#include "core/sync/ConnectivityStatus.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/auth/data/ProfileMaturitySnapshotStore.h"
#include "features/auth/data/ProfileRepository.h"

#include <QPointer>

namespace zel {
namespace {

// Not owned: an installed cache must stay alive until this is replaced or set back to nullptr.
ActiveProfileMaturityCache *g_cacheOverride = nullptr;

}

ActiveProfileMaturityCache::ActiveProfileMaturityCache(QObject *parent) : QObject(parent) {}

// Defined here because the header only forward-declares ProfileMaturitySnapshotStore, and deleting
// it through the unique_ptr needs the complete type.
ActiveProfileMaturityCache::~ActiveProfileMaturityCache() = default;

bool ActiveProfileMaturityCache::isGuest()
{
    return !appProfileRepository().isDemo() && !appAuthRepository().currentSession();
}

void ActiveProfileMaturityCache::hydrate(KeyValueStore &preferences)
{
    m_store = std::make_unique<ProfileMaturitySnapshotStore>(preferences);
    // Replaces the whole map, so this belongs before the first lookup: entries learned earlier
    // survive only if the store holds them too.
    m_snapshot = m_store->read();
}

std::optional<Profile> ActiveProfileMaturityCache::profile() const
{
    // Comparing the ids makes a profile switch invalidate the cache by itself: with A cached and B
    // active this yields nothing, and switching back to A makes the cached copy valid again.
    if (!m_cached || m_cached->id != activeProfileId().value() || isGuest())
        return std::nullopt;
    return m_cached;
}

QCoro::Task<std::optional<Profile>> ActiveProfileMaturityCache::runLookup(bool keepOnFailure)
{
    const QPointer<ActiveProfileMaturityCache> self(this);
    // Taken before the wait, so the result describes the profile that was active when the lookup
    // began. If the user switches meanwhile, the old profile is cached under its own id and
    // profile() does not return it.
    const QString activeId = activeProfileId().value();
    std::optional<Profile> found;
    try {
        const QList<Profile> profiles = co_await appProfileRepository().list();
        for (const Profile &candidate : profiles) {
            if (candidate.id == activeId) {
                found = candidate;
                break;
            }
        }
    } catch (const TaskCancelled &) {
        throw;
    } catch (const AppException &) {
        // A list that cannot be fetched counts as "not found".
    }
    // The cache may have been destroyed during the wait; from here on members may be touched only
    // while self is set.
    if (!self)
        co_return found;
    if (found) {
        m_cached = found;
        // Moves only on success, so after a failed lookup revalidate is not held back by a fresh
        // timestamp.
        m_lastCheck = appClock().now();
        const bool restricted = isRestrictedProfile(*found);
        m_snapshot.insert(found->id, restricted);
        if (m_store)
            m_store->writeEntry(found->id, restricted);
        co_return found;
    }
    // Reached both when the list failed and when it was read but lacks the profile. Keeping goes
    // through profile(), which still rejects a cached entry for another id or a guest.
    if (keepOnFailure)
        co_return profile();
    m_cached.reset();
    co_return std::nullopt;
}

QCoro::Task<std::optional<Profile>> ActiveProfileMaturityCache::lookup(bool keepOnFailure)
{
    const auto running = SharedResult<std::optional<Profile>>::launch(
        [this, keepOnFailure] { return runLookup(keepOnFailure); });
    // A lookup that finished inside launch leaves nothing to join, so only one still waiting is
    // published.
    if (!running.isFinished()) {
        m_inFlight = running;
        // refresh can start a second lookup while a first is running, and the second then replaces
        // m_inFlight. The comparison keeps the first, on finishing, from clearing the entry of the
        // second.
        running.whenFinished([self = QPointer(this), running] {
            if (self && self->m_inFlight && self->m_inFlight->sameOperation(running))
                self->m_inFlight.reset();
        });
    }
    co_return co_await running;
}

QCoro::Task<std::optional<Profile>> ActiveProfileMaturityCache::resolve()
{
    if (isGuest())
        co_return std::nullopt;
    if (const std::optional<Profile> cached = profile())
        co_return cached;
    // Out of reach, a lookup only keeps the caller (a play) waiting for its retries to
    // fail; the restrictions remembered from the last lookup answer instead.
    if (!demoConnectivity().online())
        co_return std::nullopt;
    if (m_inFlight) {
        // Copied because m_inFlight is reset when the lookup finishes, while this caller may still
        // be suspended on it.
        const SharedResult<std::optional<Profile>> joined = *m_inFlight;
        co_return co_await joined;
    }
    co_return co_await lookup(false);
}

QCoro::Task<void> ActiveProfileMaturityCache::refresh()
{
    // Cleared before the guest check, so signing out drops the previous user's profile as well.
    // The lookup below starts even if another is running, since that one may have been asked for
    // the previous user.
    m_cached.reset();
    m_lastCheck.reset();
    if (isGuest())
        co_return;
    try {
        co_await lookup(false);
    } catch (const TaskCancelled &) {
        throw;
    } catch (...) {
        // Whoever asked for a refresh does not wait on its outcome.
    }
}

QCoro::Task<void> ActiveProfileMaturityCache::revalidate(bool force)
{
    if (isGuest() || m_inFlight)
        co_return;
    // The limit is 300 s, or 300000 ms: a check 299999 ms after the last success is skipped, one
    // at 300000 ms goes ahead.
    if (!force && m_lastCheck && m_lastCheck->msecsTo(appClock().now()) < std::chrono::milliseconds(kRevalidateAfter).count())
        co_return;
    try {
        co_await lookup(true);
    } catch (...) {
        // A background re-check never fails its caller.
    }
}

bool ActiveProfileMaturityCache::snapshotSaysUnrestricted() const
{
    return snapshotSaysUnrestricted(activeProfileId().value());
}

bool ActiveProfileMaturityCache::snapshotSaysUnrestricted(const QString &profileId) const
{
    // An id not in the map counts as restricted. With A stored as false and B as true, only A
    // gives true; B and an unknown C give false.
    const auto entry = m_snapshot.constFind(profileId);
    return entry != m_snapshot.constEnd() && !*entry;
}

bool ActiveProfileMaturityCache::isBlocked(const MediaItem &item) const
{
    return isBlockedFor(activeProfileId().value(), item);
}

bool ActiveProfileMaturityCache::isBlockedFor(const QString &profileId, const MediaItem &item) const
{
    // Reads m_cached directly instead of profile(), because profileId may name a profile that is
    // not active yet.
    if (m_cached && m_cached->id == profileId && !isGuest())
        return isBlockedForProfile(item, m_cached);
    return !snapshotSaysUnrestricted(profileId) && isMatureContent(item);
}

ActiveProfileMaturityCache &appActiveProfileCache()
{
    if (g_cacheOverride)
        return *g_cacheOverride;
    return ProcessServices::get([] { return std::make_unique<ActiveProfileMaturityCache>(); });
}

void setAppActiveProfileCache(ActiveProfileMaturityCache *cache) { g_cacheOverride = cache; }

QCoro::Task<std::optional<Profile>> resolveActiveProfile() { return appActiveProfileCache().resolve(); }

// The item is taken by value because the coroutine can suspend, and a reference might outlive the
// caller's object.
QCoro::Task<bool> isBlockedForActiveProfile(MediaItem item)
{
    const std::optional<Profile> profile = co_await resolveActiveProfile();
    co_return isBlockedForProfile(item, profile);
}

QCoro::Task<ProfileGateVerdict> resolveProfileGateVerdict(MediaItem item)
{
    const std::optional<Profile> profile = co_await resolveActiveProfile();
    if (profile)
        co_return isBlockedForProfile(item, profile) ? ProfileGateVerdict::blocked : ProfileGateVerdict::allowed;
    // No profile could be resolved, for example offline with nothing cached. A profile remembered
    // as unrestricted is allowed everything; one remembered as restricted, or unknown, gets
    // unverified for a mature item and allowed for any other.
    if (appActiveProfileCache().snapshotSaysUnrestricted())
        co_return ProfileGateVerdict::allowed;
    co_return isMatureContent(item) ? ProfileGateVerdict::unverified : ProfileGateVerdict::allowed;
}

namespace {

QCoro::Task<void> refreshThenCallBack(QPointer<ActiveProfileMaturityCache> cache, std::function<void()> callback)
{
    try {
        if (cache)
            co_await cache->refresh();
    } catch (const TaskCancelled &) {
        co_return;
    }
    // Runs even when the cache is gone or the lookup failed, as refresh swallows failures; only
    // cancellation skips it.
    if (callback)
        callback();
}

std::optional<QString> currentUserId(const AuthRepository &repository)
{
    if (!repository.currentSession())
        return std::nullopt;
    return repository.currentSession()->userId;
}

}

void refreshOnIdentityChange(ActiveProfileMaturityCache &cache, AuthRepository &repository,
                             std::function<void()> callback)
{
    // Starts from the user signed in now, so an authState signal that leaves the user the same
    // triggers no refresh. Signing out counts as a change, to no id.
    auto remembered = std::make_shared<std::optional<QString>>(currentUserId(repository));
    QObject::connect(&repository, &AuthRepository::authState, &cache,
                     [remembered, cache = QPointer(&cache), repository = QPointer(&repository), callback] {
                         if (!repository)
                             return;
                         const std::optional<QString> now = currentUserId(*repository);
                         if (now == *remembered)
                             return;
                         *remembered = now;
                         // The task runs on after its handle is dropped, which is why it receives
                         // a QPointer and its own copy of the callback.
                         [[maybe_unused]] QCoro::Task<void> running = refreshThenCallBack(cache, callback);
                     });
}

}

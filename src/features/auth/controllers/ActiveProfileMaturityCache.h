#pragma once

#include "core/utils/SharedResult.h"
#include "features/auth/data/Profile.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class AuthRepository;
class KeyValueStore;
class MediaItem;
class ProfileMaturitySnapshotStore;

// The active profile (activeProfileId()) as the profile repository last described it,
// looked up once for all who ask at the same time, plus the remembered restriction of
// every profile seen, which answers while no lookup has.
class ActiveProfileMaturityCache : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRevalidateAfter{300};

    explicit ActiveProfileMaturityCache(QObject *parent = nullptr);
    ~ActiveProfileMaturityCache() override;

    // Loads the remembered restrictions from the preferences; later lookups add to them.
    void hydrate(KeyValueStore &preferences);

    // The cached profile while it is the active one and the user is not a guest.
    std::optional<Profile> profile() const;
    // The cached profile, else one lookup shared by all who ask; nothing without one,
    // and at once while the service is out of reach.
    QCoro::Task<std::optional<Profile>> resolve();
    // Forgets and looks up again; failures end quietly.
    QCoro::Task<void> refresh();
    // A background re-check, at most every 5 minutes unless forced; a failing lookup
    // keeps what is cached.
    QCoro::Task<void> revalidate(bool force = false);
    // The synchronous check the player uses.
    bool isBlocked(const MediaItem &item) const;
    // The same check for the profile with this id, active or about to be.
    bool isBlockedFor(const QString &profileId, const MediaItem &item) const;
    // Whether the remembered restrictions hold the active profile as unrestricted.
    bool snapshotSaysUnrestricted() const;

    // A guest: the service's profiles are in use and nobody is signed in.
    static bool isGuest();

private:
    bool snapshotSaysUnrestricted(const QString &profileId) const;
    QCoro::Task<std::optional<Profile>> lookup(bool keepOnFailure);
    QCoro::Task<std::optional<Profile>> runLookup(bool keepOnFailure);

    std::optional<Profile> m_cached;
    std::optional<SharedResult<std::optional<Profile>>> m_inFlight;
    std::optional<QDateTime> m_lastCheck;
    QHash<QString, bool> m_snapshot;
    std::unique_ptr<ProfileMaturitySnapshotStore> m_store;
};

ActiveProfileMaturityCache &appActiveProfileCache();
// Tests install their own; nullptr restores the process one.
void setAppActiveProfileCache(ActiveProfileMaturityCache *cache);

QCoro::Task<std::optional<Profile>> resolveActiveProfile();
QCoro::Task<bool> isBlockedForActiveProfile(MediaItem item);
// Allowed, blocked, or unverified for a mature item when the profile cannot be checked.
QCoro::Task<ProfileGateVerdict> resolveProfileGateVerdict(MediaItem item);

// Refreshes the cache whenever the signed-in user changes, then calls back.
void refreshOnIdentityChange(ActiveProfileMaturityCache &cache, AuthRepository &repository,
                             std::function<void()> callback);

}

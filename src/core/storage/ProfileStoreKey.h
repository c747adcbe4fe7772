#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zel {

class KeyValueStore;

// The per-profile stores (watch history, saved queue, likes, My List, local playlists)
// belong to an account and a profile: their keys are the store's prefix, the account,
// "." and the profile ("history.u-7.p1"), so two accounts whose profiles share an id
// never read each other's. A guest's (no account) keep the prefix and the profile alone.
QString profileStoreKey(const QString &prefix, const QString &profileId);

// The prefixes of those stores, each ending in ".".
QStringList profileStorePrefixes();

// The account the keys are formed for: the signed-in account's id, "" for a guest. The
// auth layer installs it; without one every key is a guest's.
void setProfileStoreAccount(std::function<QString()> account);

// While one lives, keys are formed as a guest's whoever is signed in: what a guest left
// is read after the sign-in that takes it over.
class GuestProfileStores {
public:
    GuestProfileStores();
    ~GuestProfileStores();
    GuestProfileStores(const GuestProfileStores &) = delete;
    GuestProfileStores &operator=(const GuestProfileStores &) = delete;
};

// Stores kept before keys named their account ("history.p1") become the account's
// ("history.u-7.p1"), once: in one durable write with a mark that they were carried
// over, which keeps them from being carried again. A value of the wrong type stays where
// it is and the others go on. Without an account they are already a guest's.
void carryProfileStoresOverToAccount(KeyValueStore &preferences, const QString &account);

}

/*
 * Forms the preference keys of per-profile stores and moves older keys to an account. The account
 * comes from an installed function that is asked each time a key is formed, so keys follow a
 * sign-in or sign-out without further calls. The function and the count of guest holds sit in one
 * process-wide StoreAccount. The carry-over gathers all its moves first and hands them to
 * writeMany() together.
 */
#include "ProfileStoreKey.h"

#include "base/ProcessServices.h"
#include "KeyValueStore.h"

#include <QDebug>

namespace zel {
namespace {

const QLatin1String kCarriedOverKey("profile_stores.keyed_by_account");

struct StoreAccount {
    std::function<QString()> source;
    // A count, not a flag, so that with overlapping GuestProfileStores the guest keys last until
    // the final one is destroyed.
    int guestHolds = 0;
};

StoreAccount &storeAccount()
{
    return ProcessServices::get([] { return std::make_unique<StoreAccount>(); });
}

QString currentAccount()
{
    const StoreAccount &account = storeAccount();
    return account.guestHolds > 0 || !account.source ? QString() : account.source();
}

// Lists of ids are JSON arrays; every other store is one JSON text.
bool isWellTyped(const QString &prefix, const QJsonValue &value)
{
    const bool idList = prefix == QLatin1String("favorites.") || prefix == QLatin1String("watchlist.");
    return idList ? value.isArray() : value.isString();
}

}

QStringList profileStorePrefixes()
{
    return {QStringLiteral("history."), QStringLiteral("queue."), QStringLiteral("favorites."),
            QStringLiteral("watchlist."), QStringLiteral("playlists."), QStringLiteral("playlist_remote_ids.")};
}

QString profileStoreKey(const QString &prefix, const QString &profileId)
{
    const QString account = currentAccount();
    return account.isEmpty() ? prefix + profileId : prefix + account + QLatin1Char('.') + profileId;
}

void setProfileStoreAccount(std::function<QString()> account) { storeAccount().source = std::move(account); }

GuestProfileStores::GuestProfileStores() { ++storeAccount().guestHolds; }

GuestProfileStores::~GuestProfileStores() { --storeAccount().guestHolds; }

void carryProfileStoresOverToAccount(KeyValueStore &preferences, const QString &account)
{
    // Without this mark a second run would move keys again: "history.u-7.p1" also starts with
    // "history." and would become "history.u-7.u-7.p1".
    if (preferences.getBool(kCarriedOverKey).value_or(false))
        return;
    QList<std::pair<QString, QJsonValue>> changes;
    // For a guest nothing moves, yet the mark below is still written, so a later call with an
    // account carries nothing over.
    if (!account.isEmpty()) {
        const QStringList prefixes = profileStorePrefixes();
        for (const QString &key : preferences.keys()) {
            for (const QString &prefix : prefixes) {
                // A key that is just the prefix names no profile. No prefix in the list begins
                // another, so a key matches at most one of them.
                if (!key.startsWith(prefix) || key.size() == prefix.size())
                    continue;
                const QJsonValue value = preferences.value(key).value_or(QJsonValue());
                if (!isWellTyped(prefix, value)) {
                    qWarning().noquote() << "a stored" << prefix.chopped(1) << "list does not read; it is not carried over";
                    continue;
                }
                changes.append({prefix + account + QLatin1Char('.') + key.mid(prefix.size()), value});
                // The undefined value makes writeMany() remove the old key.
                changes.append({key, QJsonValue(QJsonValue::Undefined)});
            }
        }
    }
    changes.append({kCarriedOverKey, true});
    preferences.writeMany(changes);
}

}

#pragma once

#include "Account.h"
#include "AvatarPack.h"

#include <QCoroTask>

namespace zel {

// The signed-in user's account and profile pictures. Failed requests raise
// AccountException.
class AccountRepository {
public:
    virtual ~AccountRepository() = default;

    virtual bool isDemo() const = 0;
    virtual QCoro::Task<Account> fetchAccount() = 0;
    virtual QCoro::Task<AccountUpdateResult> updateAccount(AccountUpdate update) = 0;
    virtual QCoro::Task<QList<AvatarPack>> fetchAvatarPacks() = 0;
    // The checkout session object (unwrapped) for buying the pack.
    virtual QCoro::Task<QJsonObject> purchasePack(QString packId) = 0;
};

}

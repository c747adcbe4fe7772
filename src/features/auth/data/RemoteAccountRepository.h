/*
 * Declares the account repository that reaches the service, as opposed to a demo one.
 */
#pragma once

#include "AccountRepository.h"

namespace zel {

class ApiClient;

// The account on the service, through the REST client.
class RemoteAccountRepository final : public AccountRepository {
public:
    explicit RemoteAccountRepository(ApiClient &api) : m_api(api) {}

    bool isDemo() const override { return false; }
    QCoro::Task<Account> fetchAccount() override;
    QCoro::Task<AccountUpdateResult> updateAccount(AccountUpdate update) override;
    QCoro::Task<QList<AvatarPack>> fetchAvatarPacks() override;
    QCoro::Task<QJsonObject> purchasePack(QString packId) override;

private:
    // Held by reference and not owned: the client must outlive this repository and the calls still
    // running on it.
    ApiClient &m_api;
};

}

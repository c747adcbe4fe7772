#pragma once

#include "AccountRepository.h"

#include <QSet>
#include <QStringList>

namespace zel {

class AuthRepository;

// The built-in packs: "demo-free" (3 pictures), "demo-premium" (2) and "demo-shop" (2,
// sold for 2.99 USD).
const QList<AvatarPack> &demoAvatarPacks();

// The stand-in account over the session of an auth repository, in memory: the handles
// "taken" and "zel" are in use, premium packs follow the session's premium, nothing can
// be bought.
class DemoAccountRepository final : public AccountRepository {
public:
    explicit DemoAccountRepository(AuthRepository &auth) : m_auth(auth) {}

    bool isDemo() const override { return true; }
    QCoro::Task<Account> fetchAccount() override;
    QCoro::Task<AccountUpdateResult> updateAccount(AccountUpdate update) override;
    QCoro::Task<QList<AvatarPack>> fetchAvatarPacks() override;
    QCoro::Task<QJsonObject> purchasePack(QString packId) override;

    const QStringList &attemptedPurchases() const { return m_attemptedPurchases; }

private:
    QList<AvatarPack> packsFor(bool premiumActive) const;

    AuthRepository &m_auth;
    QSet<QString> m_takenHandles{QStringLiteral("taken"), QStringLiteral("zel")};
    std::optional<AccountMobile> m_mobile;
    std::optional<AccountAvatar> m_avatar;
    QStringList m_attemptedPurchases;
};

}

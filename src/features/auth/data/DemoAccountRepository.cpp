/*
 * Serves an account made of the auth repository's current session plus a mobile number and picture
 * held in memory. The account calls and the pack list fail with UNAUTHENTICATED when no session
 * exists. Pack locks are not stored: packsFor works them out on a copy of the shared catalogue at
 * each call, and updateAccount uses the same result to accept or refuse a picture.
 */
#include "DemoAccountRepository.h"

#include "AccountException.h"
#include "AuthRepository.h"

namespace zel {
namespace {

AvatarPack demoPack(const QString &id, const QString &slug, const QString &en, const QString &fa,
                    AvatarPackAccess access, std::optional<QString> price, bool unlocked, int pictures)
{
    AvatarPack pack{id, slug, {{QStringLiteral("en"), en}, {QStringLiteral("fa"), fa}}, access, std::move(price),
                    QStringLiteral("USD"), unlocked, false, {}};
    // Counts from 1, so "demo-free" with 3 pictures gives "demo-free-1" to "demo-free-3". The pack
    // id as prefix keeps picture ids distinct across packs, which the search in updateAccount
    // relies on.
    for (int i = 1; i <= pictures; ++i)
        pack.avatars.append(AvatarOption{id + QLatin1Char('-') + QString::number(i), std::nullopt});
    return pack;
}

Session demoAccountSession(const AuthRepository &auth)
{
    if (!auth.currentSession())
        throw AccountException(QStringLiteral("UNAUTHENTICATED"));
    return *auth.currentSession();
}

}

const QList<AvatarPack> &demoAvatarPacks()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const QList<AvatarPack> packs{
        demoPack(QStringLiteral("demo-free"), QStringLiteral("classics"), QStringLiteral("Classics"),
                 QStringLiteral("کلاسیک"), AvatarPackAccess::free, std::nullopt, true, 3),
        demoPack(QStringLiteral("demo-premium"), QStringLiteral("neon"), QStringLiteral("Neon"), QStringLiteral("نئون"),
                 AvatarPackAccess::premium, std::nullopt, false, 2),
        demoPack(QStringLiteral("demo-shop"), QStringLiteral("legends"), QStringLiteral("Legends"),
                 QStringLiteral("اسطوره‌ها"), AvatarPackAccess::purchasable, QStringLiteral("2.99"), false, 2),
    };
    return packs;
}

QList<AvatarPack> DemoAccountRepository::packsFor(bool premiumActive) const
{
    // A copy, so that setting the locks leaves the shared catalogue as it was.
    QList<AvatarPack> packs = demoAvatarPacks();
    for (AvatarPack &pack : packs) {
        switch (pack.access) {
        case AvatarPackAccess::free:
            pack.unlocked = true;
            break;
        case AvatarPackAccess::premium:
            pack.unlocked = premiumActive;
            break;
        case AvatarPackAccess::purchasable:
            // demoPack sets owned to false, so the purchasable pack stays locked here.
            pack.unlocked = pack.owned;
            break;
        }
    }
    return packs;
}

QCoro::Task<Account> DemoAccountRepository::fetchAccount()
{
    const Session session = demoAccountSession(m_auth);
    co_return Account{session.displayName, session.username, m_mobile, m_avatar};
}

QCoro::Task<QList<AvatarPack>> DemoAccountRepository::fetchAvatarPacks()
{
    co_return packsFor(demoAccountSession(m_auth).premiumActive());
}

QCoro::Task<AccountUpdateResult> DemoAccountRepository::updateAccount(AccountUpdate update)
{
    // Every check that can throw runs before the first member is changed, so a refused update
    // leaves the stored picture and mobile as they were.
    const Session session = demoAccountSession(m_auth);
    if (update.username && m_takenHandles.contains(*update.username)) {
        throw AccountException(QStringLiteral("USERNAME_TAKEN"),
                               {{QStringLiteral("username"), {QStringLiteral("This username is already taken.")}}});
    }
    if (update.avatarId) {
        std::optional<AccountAvatar> chosen;
        for (const AvatarPack &pack : packsFor(session.premiumActive())) {
            for (const AvatarOption &option : pack.avatars) {
                if (option.id != *update.avatarId)
                    continue;
                // The reason tells the caller which offer fits: premium for a premium pack,
                // purchase for the other locked kind.
                if (!pack.unlocked) {
                    throw AccountException(QStringLiteral("AVATAR_LOCKED"), {},
                                           pack.access == AvatarPackAccess::premium ? QStringLiteral("premium_required")
                                                                                    : QStringLiteral("purchase_required"));
                }
                chosen = AccountAvatar{option.id, option.url, std::nullopt};
            }
        }
        // No pack holds a picture with that id.
        if (!chosen)
            throw AccountException(QStringLiteral("VALIDATION_FAILED"));
        m_avatar = chosen;
    }
    // A new number wins over clearMobile when both are given. With neither, the stored number
    // stays.
    if (update.mobile)
        m_mobile = update.mobile;
    else if (update.clearMobile)
        m_mobile.reset();
    // The new names go into a copy that only feeds the result; the auth repository's session is
    // not changed here. fetchAccount reads the names from that session.
    const Session renamed = session.copyWith({.displayName = update.displayName, .username = update.username});
    co_return AccountUpdateResult{Account{renamed.displayName, renamed.username, m_mobile, m_avatar}, std::nullopt};
}

QCoro::Task<QJsonObject> DemoAccountRepository::purchasePack(QString packId)
{
    // Noted before the throw, so attemptedPurchases() also shows refused attempts.
    m_attemptedPurchases.append(packId);
    throw AccountException(QStringLiteral("PURCHASE_UNAVAILABLE"));
    // Never reached, but it makes the function a coroutine: the exception is kept in the task and
    // reaches the caller on co_await.
    co_return {};
}

}

/*
 * Answers whether a download may play, from a fresh premium check when online and from the stored
 * time of the last positive one when offline.
 */
#include "OfflineEntitlement.h"

namespace zel {

OfflineEntitlement::OfflineEntitlement(PremiumCheck premiumCheck, OfflineEntitlementCheckStore &checks, int graceDays)
    : m_premiumCheck(std::move(premiumCheck)), m_checks(checks), m_graceDays(graceDays)
{
}

QCoro::Task<bool> OfflineEntitlement::canPlay(DownloadItem item, bool online, QDateTime now)
{
    if (!item.isPremium)
        co_return true;
    if (online) {
        auto check = m_premiumCheck();
        const bool premium = co_await std::move(check);
        recordPremiumCheck(premium, now);
        co_return premium;
    }
    const auto last = m_checks.lastPremiumTrueAt();
    if (!last || *last > now)
        co_return false;
    // The limit is inclusive: with 7 grace days, a check exactly 7 days old still plays and an
    // older one does not.
    co_return *last >= now.addDays(-m_graceDays);
}

void OfflineEntitlement::recordPremiumCheck(bool isPremium, const QDateTime &now)
{
    if (isPremium)
        m_checks.setLastPremiumTrueAt(now);
}

}

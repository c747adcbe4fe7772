#pragma once

#include "DownloadItem.h"
#include "OfflineEntitlementCheckStore.h"

#include <QCoroTask>
#include <functional>

namespace zel {

// Whether a downloaded premium title may play: online the account's premium check
// decides; offline it plays for a number of grace days after the last positive check.
// Only the server's answer is ever recorded, and a recorded time in the future (a clock
// set back, or an edited store) counts as no check, so it can never extend the window.
class OfflineEntitlement {
public:
    using PremiumCheck = std::function<QCoro::Task<bool>()>;

    // graceDays: the user's setting (SettingsService::offlineGraceDays).
    OfflineEntitlement(PremiumCheck premiumCheck, OfflineEntitlementCheckStore &checks, int graceDays);

    // A failing premium check reaches the caller.
    QCoro::Task<bool> canPlay(DownloadItem item, bool online, QDateTime now);
    // Stores now as the last positive check when isPremium is true.
    void recordPremiumCheck(bool isPremium, const QDateTime &now);

private:
    PremiumCheck m_premiumCheck;
    OfflineEntitlementCheckStore &m_checks;
    int m_graceDays = 0;
};

}

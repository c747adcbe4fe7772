#pragma once

#include "core/storage/KeyValueStore.h"

#include <QDateTime>
#include <optional>

namespace zel {

// Where the time of the last positive premium check is kept.
class OfflineEntitlementCheckStore {
public:
    virtual ~OfflineEntitlementCheckStore() = default;
    virtual std::optional<QDateTime> lastPremiumTrueAt() const = 0;
    virtual void setLastPremiumTrueAt(const QDateTime &at) = 0;
};

// Keeps the time as ISO-8601 text in the preferences store. Text that is not a time
// reads as no check at all. Given the signed-in account, the time is kept as that
// account's: another account (or none) reads no check, so one member's premium never
// opens another's downloads on the same machine.
class PrefsOfflineEntitlementCheckStore final : public OfflineEntitlementCheckStore {
public:
    static constexpr QLatin1StringView kKey{"downloads.offline_last_premium_true_at"};
    static constexpr QLatin1StringView kAccountKey{"downloads.offline_last_premium_true_account"};

    explicit PrefsOfflineEntitlementCheckStore(KeyValueStore &preferences = appPreferences(),
                                               std::optional<QString> account = std::nullopt)
        : m_preferences(preferences), m_account(std::move(account))
    {
    }

    std::optional<QDateTime> lastPremiumTrueAt() const override;
    void setLastPremiumTrueAt(const QDateTime &at) override;

private:
    KeyValueStore &m_preferences;
    std::optional<QString> m_account;
};

}

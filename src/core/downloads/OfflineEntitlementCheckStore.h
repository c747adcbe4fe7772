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
// reads as no check at all.
class PrefsOfflineEntitlementCheckStore final : public OfflineEntitlementCheckStore {
public:
    static constexpr QLatin1StringView kKey{"downloads.offline_last_premium_true_at"};

    explicit PrefsOfflineEntitlementCheckStore(KeyValueStore &preferences = appPreferences())
        : m_preferences(preferences)
    {
    }

    std::optional<QDateTime> lastPremiumTrueAt() const override;
    void setLastPremiumTrueAt(const QDateTime &at) override;

private:
    KeyValueStore &m_preferences;
};

}

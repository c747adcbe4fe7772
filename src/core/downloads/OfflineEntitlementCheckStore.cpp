#include "OfflineEntitlementCheckStore.h"

namespace zel {

std::optional<QDateTime> PrefsOfflineEntitlementCheckStore::lastPremiumTrueAt() const
{
    const auto text = m_preferences.getString(kKey);
    if (!text)
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

void PrefsOfflineEntitlementCheckStore::setLastPremiumTrueAt(const QDateTime &at)
{
    m_preferences.setString(kKey, at.toUTC().toString(Qt::ISODateWithMs));
}

}

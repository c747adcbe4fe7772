/*
 * Reads and writes the check time under a fixed key, tied to an account id when the store was
 * given one.
 */
#include "OfflineEntitlementCheckStore.h"

namespace zel {

std::optional<QDateTime> PrefsOfflineEntitlementCheckStore::lastPremiumTrueAt() const
{
    // Without an account the owner is not compared; an empty account reads nothing, whatever is
    // stored.
    if (m_account && (m_account->isEmpty() || m_preferences.getString(kAccountKey) != *m_account))
        return std::nullopt;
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
    // UTC text names the same moment after the machine's time zone changes.
    const QString text = at.toUTC().toString(Qt::ISODateWithMs);
    if (!m_account) {
        m_preferences.setString(kKey, text);
        return;
    }
    if (m_account->isEmpty())
        return;
    // One write: a time never lands beside another account's id.
    m_preferences.writeMany({{kKey, text}, {kAccountKey, *m_account}});
}

}

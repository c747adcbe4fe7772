/*
 * Holds the push switch in memory and mirrors it to the key-value store. The store is reached
 * through a supplier, so constructing the object touches no storage.
 */
#include "NotificationPrefs.h"

#include "base/ProcessServices.h"
#include "core/storage/KeyValueStore.h"

namespace zel {
namespace {

const QString kPushEnabledKey = QStringLiteral("notifications.push_enabled");

}

NotificationPrefs::NotificationPrefs(std::function<KeyValueStore &()> preferences, QObject *parent)
    : ChangeNotifier(parent), m_preferences(std::move(preferences))
{
}

void NotificationPrefs::ensureHydrated()
{
    if (!m_hydrated)
        hydrate(m_preferences());
}

void NotificationPrefs::hydrate(KeyValueStore &preferences)
{
    m_store = &preferences;
    m_enabled = preferences.getBool(kPushEnabledKey).value_or(true);
    m_hydrated = true;
    emit changed();
}

void NotificationPrefs::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
    // A change made before hydration still reaches the store, through the supplier; it does not
    // mark the preferences hydrated, so a later ensureHydrated reads the value back.
    KeyValueStore &store = m_store ? *m_store : m_preferences();
    store.setBool(kPushEnabledKey, enabled);
}

NotificationPrefs &demoNotificationPrefs()
{
    return ProcessServices::get([] {
        return std::make_unique<NotificationPrefs>([]() -> KeyValueStore & { return appPreferences(); });
    });
}

}

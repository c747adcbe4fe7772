#pragma once

#include "base/ChangeNotifier.h"

#include <functional>

namespace zel {

class KeyValueStore;

// Whether the user wants push notifications ("notifications.push_enabled"; on unless
// switched off). Changes are announced at once and then stored.
class NotificationPrefs : public ChangeNotifier {
    Q_OBJECT
public:
    explicit NotificationPrefs(std::function<KeyValueStore &()> preferences, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    bool hydrated() const { return m_hydrated; }

    void ensureHydrated();
    void hydrate(KeyValueStore &preferences);
    void setEnabled(bool enabled);

private:
    std::function<KeyValueStore &()> m_preferences;
    KeyValueStore *m_store = nullptr;
    bool m_enabled = true;
    bool m_hydrated = false;
};

NotificationPrefs &demoNotificationPrefs();

}

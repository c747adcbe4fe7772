/*
 * Keeps queue snapshots as text in the preferences and answers a missing, unreadable or outdated
 * entry in the same way, with no snapshot. Saving, loading and clearing each build the key anew
 * from the scope, so they meet the same entry only under the same scope and account.
 */
#include "QueueStore.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zel {

QueueStore::QueueStore(KeyValueStore &preferences) : m_preferences(preferences), m_clock(nullptr) {}

QueueStore::QueueStore(KeyValueStore &preferences, Clock &clock) : m_preferences(preferences), m_clock(&clock) {}

void QueueStore::save(const QString &scope, const QueueSnapshot &snapshot)
{
    m_preferences.setString(keyFor(scope), QString::fromUtf8(snapshot.toJsonText()));
}

std::optional<QueueSnapshot> QueueStore::load(const QString &scope) const
{
    const std::optional<QString> text = m_preferences.getString(keyFor(scope));
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that is not JSON gives a null document, which is no object either, so it leaves here
    // together with a top-level array.
    if (!document.isObject())
        return std::nullopt;
    try {
        QueueSnapshot snapshot = QueueSnapshot::fromJson(document.object());
        // The limit comes to 604,800,000 ms. A savedAt later than now gives a negative age and
        // passes.
        const QDateTime now = (m_clock ? *m_clock : appClock()).now();
        // Both instants are absolute: a snapshot exactly 7 days old is still used.
        if (snapshot.savedAt.msecsTo(now) > qint64(maxAgeDays) * 24 * 3600 * 1000)
            return std::nullopt;
        return snapshot;
    } catch (const FormatException &) {
        // Only a format failure counts as no snapshot; other exceptions go on to the caller.
        return std::nullopt;
    }
}

void QueueStore::clear(const QString &scope) { m_preferences.remove(keyFor(scope)); }

}

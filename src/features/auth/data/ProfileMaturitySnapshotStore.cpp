/*
 * Keeps a map from profile id to a bool as one compact JSON object under a single preference key.
 * Each write reads the whole map back first and stores it again with one entry set.
 */
#include "ProfileMaturitySnapshotStore.h"

#include "core/storage/KeyValueStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zel {

QHash<QString, bool> ProfileMaturitySnapshotStore::read() const
{
    QHash<QString, bool> snapshot;
    const std::optional<QString> stored = m_preferences.getString(QString::fromLatin1(kKey));
    if (!stored)
        return snapshot;
    const QJsonObject object = QJsonDocument::fromJson(stored->toUtf8()).object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.value().isBool())
            snapshot.insert(entry.key(), entry.value().toBool());
    }
    return snapshot;
}

void ProfileMaturitySnapshotStore::writeEntry(const QString &profileId, bool restricted)
{
    QJsonObject object;
    const QHash<QString, bool> stored = read();
    // Copied from read(), so stored entries that are not bools drop out with this write.
    for (const auto [id, value] : stored.asKeyValueRange())
        object.insert(id, value);
    // Inserted after the copy, so it replaces an older value for the same id.
    object.insert(profileId, restricted);
    m_preferences.setString(QString::fromLatin1(kKey), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

}

#include "ProfileIdList.h"

#include <QJsonArray>

namespace zel {

ProfileIdList::ProfileIdList(KeyValueStore &preferences, QString keyPrefix)
    : m_preferences(preferences), m_keyPrefix(std::move(keyPrefix))
{
}

QStringList ProfileIdList::ids(const QString &profileId) const
{
    const auto stored = m_preferences.value(keyFor(profileId));
    if (!stored || !stored->isArray())
        return {};
    QStringList ids;
    for (const QJsonValue &element : stored->toArray()) {
        if (element.isString())
            ids << element.toString();
    }
    return ids;
}

bool ProfileIdList::contains(const QString &profileId, const QString &mediaId) const
{
    return ids(profileId).contains(mediaId);
}

void ProfileIdList::add(const QString &profileId, const QString &mediaId)
{
    QStringList list = ids(profileId);
    if (list.contains(mediaId))
        return;
    list << mediaId;
    m_preferences.setStringList(keyFor(profileId), list);
}

void ProfileIdList::remove(const QString &profileId, const QString &mediaId)
{
    QStringList list = ids(profileId);
    list.removeOne(mediaId);
    m_preferences.setStringList(keyFor(profileId), list);
}

}

/*
 * Stores an ordered id list per profile as a JSON array. Changes read the whole list through
 * ids(), edit the copy and write it back, which is how the seed becomes stored on a first change.
 */
#include "ProfileIdList.h"

#include <QJsonArray>
#include <QSet>

namespace zel {

ProfileIdList::ProfileIdList(KeyValueStore &preferences, QString keyPrefix, QStringList seed)
    : m_preferences(preferences), m_keyPrefix(std::move(keyPrefix)), m_seed(std::move(seed))
{
}

QStringList ProfileIdList::ids(const QString &profileId) const
{
    const auto stored = m_preferences.value(keyFor(profileId));
    // Only an absent value yields the seed; a stored value of the wrong type reads as an empty
    // list.
    if (!stored)
        return m_seed;
    if (!stored->isArray())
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

void ProfileIdList::addAll(const QString &profileId, const QStringList &mediaIds)
{
    QStringList list = ids(profileId);
    // The set also drops repeats within the input: adding b, b, a to a list holding a gives a, b.
    QSet<QString> present(list.cbegin(), list.cend());
    const qsizetype before = list.size();
    for (const QString &id : mediaIds) {
        if (!present.contains(id)) {
            present.insert(id);
            list << id;
        }
    }
    if (list.size() != before)
        m_preferences.setStringList(keyFor(profileId), list);
}

void ProfileIdList::remove(const QString &profileId, const QString &mediaId)
{
    QStringList list = ids(profileId);
    list.removeOne(mediaId);
    // Writing an emptied list matters: without a stored value the seed would return.
    m_preferences.setStringList(keyFor(profileId), list);
}

}

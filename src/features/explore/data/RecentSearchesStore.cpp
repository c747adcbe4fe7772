/*
 * Keeps the recent search list in the preferences store. The object holds no list itself: add and
 * remove work on the one passed in, save the result and return it, so the caller must carry the
 * returned list into the next call.
 */
#include "RecentSearchesStore.h"

#include "core/storage/KeyValueStore.h"

#include <QDebug>
#include <exception>

namespace zel {

RecentSearchesStore::RecentSearchesStore(std::function<KeyValueStore &()> preferences)
    : m_preferences(std::move(preferences))
{
    // Filled in here so that load and save can call the function without testing it.
    if (!m_preferences)
        m_preferences = []() -> KeyValueStore & { return appPreferences(); };
}

QStringList RecentSearchesStore::load() const
{
    try {
        return m_preferences().getStringList(kKey).value_or(QStringList());
    } catch (const std::exception &e) {
        qDebug() << "recent searches unreadable:" << e.what();
        return {};
    }
}

QStringList RecentSearchesStore::add(const QString &query, const QStringList &current) const
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return current;
    QStringList next{q};
    const QString lower = q.toLower();
    for (const QString &entry : current) {
        // The new query already takes one place. With ten other entries the last one falls off;
        // submitting "Jazz" over an old "jazz" moves it to the front in the new spelling.
        if (next.size() >= kLimit)
            break;
        if (entry.toLower() != lower)
            next.append(entry);
    }
    save(next);
    return next;
}

QStringList RecentSearchesStore::remove(const QString &query, const QStringList &current) const
{
    QStringList next;
    for (const QString &entry : current) {
        // Unlike add, this respects case: removing "Jazz" leaves "jazz".
        if (entry != query)
            next.append(entry);
    }
    save(next);
    return next;
}

void RecentSearchesStore::clear() const { save({}); }

void RecentSearchesStore::save(const QStringList &list) const
{
    // The store is obtained inside the try, so a failure to open it is handled like a failed
    // write.
    try {
        m_preferences().setStringList(kKey, list);
    } catch (const std::exception &e) {
        qDebug() << "recent searches not stored:" << e.what();
    }
}

}

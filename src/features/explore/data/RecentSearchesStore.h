#pragma once

#include <QStringList>
#include <functional>

namespace zel {

class KeyValueStore;

// The last submitted queries, newest first, kept on this device under one key. The
// caller holds the current list; each change returns the new one and stores it. A
// failing preferences store costs only the stored copy: load answers an empty list and
// a save is skipped.
//
// The key is device-wide: another profile or account on this computer sees the same
// recent searches.
class RecentSearchesStore {
public:
    static constexpr qsizetype kLimit = 10;
    static inline const QString kKey = QStringLiteral("explore.recentSearches");

    // appPreferences() unless a test hands its own.
    explicit RecentSearchesStore(std::function<KeyValueStore &()> preferences = {});

    QStringList load() const;
    // The trimmed query first, the others without any equal to it ignoring case, at most
    // 10; a blank query changes nothing.
    QStringList add(const QString &query, const QStringList &current) const;
    // The list without the entries exactly equal to the query.
    QStringList remove(const QString &query, const QStringList &current) const;
    void clear() const;

private:
    void save(const QStringList &list) const;

    std::function<KeyValueStore &()> m_preferences;
};

}

#pragma once

#include "core/cache/OrderedMap.h"
#include "SuggestItem.h"

#include <QString>
#include <functional>
#include <optional>

namespace zel {

// Suggestions already answered, for one viewer: a change of the signed-in user or the
// active profile empties it on its next use, and an answer requested for another viewer
// is not kept. Least recently used entries go beyond the capacity.
class SuggestResultCache {
public:
    using Scope = std::function<QString()>;

    static constexpr qsizetype kCapacity = 50;

    explicit SuggestResultCache(Scope scope, qsizetype capacity = kCapacity)
        : m_scope(std::move(scope)), m_capacity(capacity)
    {
    }

    // Trimmed, lower-case, runs of white space as one space.
    static QString normalize(const QString &query);

    // The viewer's scope now (entries of another scope are dropped first).
    QString currentScope();
    // The cached list, which becomes the most recently used; nothing when absent.
    std::optional<QList<SuggestItem>> get(const QString &query);
    // Keeps the list unless it was asked for under another scope.
    void put(const QString &query, const QList<SuggestItem> &suggestions, const QString &scopeAtRequest);

    qsizetype size() const { return m_entries.size(); }

private:
    void checkScope();

    Scope m_scope;
    qsizetype m_capacity = 0;
    std::optional<QString> m_currentScope;
    OrderedMap<QString, QList<SuggestItem>> m_entries;
};

// The process cache, scoped by the signed-in user's id and the active profile id.
SuggestResultCache &appSuggestCache();

}

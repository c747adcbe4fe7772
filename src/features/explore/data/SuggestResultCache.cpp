/*
 * Keeps recent suggestion lists for one viewer at a time. Each get, put and currentScope first
 * compares the viewer's scope with the stored one and empties the cache on a change. A caller
 * takes currentScope before its request and passes it to put with the answer.
 */
#include "SuggestResultCache.h"

#include "base/ProcessServices.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"

namespace zel {

QString SuggestResultCache::normalize(const QString &query) { return query.simplified().toLower(); }

void SuggestResultCache::checkScope()
{
    const QString scope = m_scope();
    // On first use no scope is stored, which differs from any text, even an empty one.
    if (m_currentScope == scope)
        return;
    m_entries.clear();
    m_currentScope = scope;
}

QString SuggestResultCache::currentScope()
{
    checkScope();
    return *m_currentScope;
}

std::optional<QList<SuggestItem>> SuggestResultCache::get(const QString &query)
{
    checkScope();
    if (const QList<SuggestItem> *found = m_entries.touch(normalize(query)))
        return *found;
    return std::nullopt;
}

void SuggestResultCache::put(const QString &query, const QList<SuggestItem> &suggestions, const QString &scopeAtRequest)
{
    checkScope();
    // Drops an answer that arrives after the viewer changed.
    if (scopeAtRequest != m_currentScope)
        return;
    m_entries.insertNewest(normalize(query), suggestions);
    while (m_entries.size() > m_capacity)
        m_entries.removeOldest();
}

SuggestResultCache &appSuggestCache()
{
    return ProcessServices::get([] {
        return std::make_unique<SuggestResultCache>([] {
            const std::optional<Session> &session = appAuthRepository().currentSession();
            // The bar keeps the two ids apart: "u1|p2", or "|p2" when signed out.
            return (session ? session->userId : QString()) + QLatin1Char('|') + activeProfileId().value();
        });
    });
}

}

/*
 * Turns typing in the search field into a suggestion list. A query the cache knows is shown at
 * once; otherwise the debounce timer is restarted and its timeout starts fetch. Clearing, a cache
 * hit and a new fetch each advance m_generation, so an answer that comes back with an older number
 * no longer touches the list.
 */
#include "SuggestController.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/explore/data/SuggestResultCache.h"

namespace zel {

SuggestController::SuggestController(SuggestResultCache &cache, QObject *parent)
    : SuggestController(cache, suggestRepositoryOrBuiltIn(), parent)
{
}

SuggestController::SuggestController(SuggestResultCache &cache, SuggestRepository &repository, QObject *parent)
    : ChangeNotifier(parent), m_cache(cache), m_repository(repository), m_debounce(appClock().createTimer())
{
    // m_pendingQuery goes into the coroutine by value, so typing on while the request runs does
    // not change the query its answer is stored under.
    connect(m_debounce.get(), &ClockTimer::timeout, this, [this] { fetch(this, m_pendingQuery); });
}

SuggestController::~SuggestController() = default;

void SuggestController::notify()
{
    if (!m_disposed)
        emit changed();
}

void SuggestController::onQueryChanged(const QString &text)
{
    if (m_disposed)
        return;
    m_debounce->stop();
    const QString q = text.trimmed();
    // The length is taken after trimming: " a " counts as 1 and empties the list, "ab" goes on to
    // the cache.
    if (q.size() < kMinimumLength) {
        ++m_generation;
        m_suggestions.clear();
        notify();
        return;
    }
    if (std::optional<QList<SuggestItem>> cached = m_cache.get(q)) {
        ++m_generation;
        m_suggestions = *std::move(cached);
        notify();
        return;
    }
    m_pendingQuery = q;
    m_debounce->start(kDebounce);
}

// Static with a QPointer because the controller can be destroyed during the await; self has to be
// tested again before any member is used after it.
QCoro::Task<void> SuggestController::fetch(Self self, QString query)
{
    const int generation = ++self->m_generation;
    self->notify();
    SuggestResultCache &cache = self->m_cache;
    // Read before the await, so the answer is filed under the scope that asked even if the current
    // one changes meanwhile.
    const QString scope = cache.currentScope();
    try {
        QCoro::Task<QList<SuggestItem>> request = self->m_repository.suggest(query);
        const QList<SuggestItem> answer = co_await std::move(request);
        // Kept even when no longer wanted here: retyping the query shows it at once.
        cache.put(query, answer, scope);
        if (!self || self->m_disposed || generation != self->m_generation)
            co_return;
        self->m_suggestions = answer;
    } catch (const AppException &) {
        // A failed request leaves the previous suggestions in place; listeners are still notified
        // if it is the newest.
        if (!self || self->m_disposed || generation != self->m_generation)
            co_return;
    }
    self->notify();
}

void SuggestController::clear()
{
    m_debounce->stop();
    ++m_generation;
    m_suggestions.clear();
    notify();
}

void SuggestController::dispose()
{
    m_disposed = true;
    m_debounce->stop();
}

}

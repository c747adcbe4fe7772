#pragma once

#include "base/Clock.h"
#include "CacheEntry.h"
#include "core/utils/SharedResult.h"
#include "OrderedMap.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

// A keyed cache of values that take a while to load. Reads are stale-while-revalidate:
// a stored value is answered at once, and one older than the time-to-live also starts a
// background reload. At most one load per key runs; concurrent readers share it. Beyond
// maxEntries the least recently used entry goes.
template<typename T>
class AsyncCache {
public:
    using Loader = std::function<QCoro::Task<T>()>;
    // Told about every put (not about restores or evictions).
    using PutListener = std::function<void(const QString &key, const CacheEntry<T> &entry)>;
    using Entries = OrderedMap<QString, CacheEntry<T>>;

    static constexpr std::chrono::minutes timeToLive{5};

    explicit AsyncCache(qsizetype maxEntries) : m_maxEntries(maxEntries) {}
    AsyncCache(const AsyncCache &) = delete;
    AsyncCache &operator=(const AsyncCache &) = delete;

    qsizetype maxEntries() const { return m_maxEntries; }

    // The cached value at once when there is one (reloading it in the background when
    // stale); otherwise, or with forceRefresh, the value of the key's shared load.
    QCoro::Task<T> get(QString key, Loader loader, bool forceRefresh = false)
    {
        if (!forceRefresh) {
            if (const CacheEntry<T> *entry = m_entries.touch(key)) {
                T value = entry->value;
                if (!isFreshEntry(*entry))
                    sharedLoad(key, std::move(loader));
                co_return value;
            }
        }
        co_return co_await sharedLoad(key, std::move(loader));
    }

    void put(const QString &key, T value, int version = 0)
    {
        CacheEntry<T> entry{std::move(value), appClock().now(), version};
        store(key, entry);
        if (m_putListener)
            m_putListener(key, entry);
    }

    // Stores an entry saved earlier (hydration from disk), marked restored; the put
    // listener is not told.
    void restore(const QString &key, T value, QDateTime savedAt, int version = 0)
    {
        store(key, CacheEntry<T>{std::move(value), std::move(savedAt), version, true});
    }

    // The entry under the key, without loading and without changing the order.
    std::optional<CacheEntry<T>> peek(const QString &key) const
    {
        if (const CacheEntry<T> *entry = m_entries.find(key))
            return *entry;
        return std::nullopt;
    }

    bool isFresh(const QString &key) const
    {
        const CacheEntry<T> *entry = m_entries.find(key);
        return entry && isFreshEntry(*entry);
    }

    // Drops every entry and forgets the loads in flight: what they bring is not stored.
    void clear()
    {
        m_entries.clear();
        m_inFlight.clear();
    }

    // A copy of the entries, least recently used first.
    Entries entries() const { return m_entries; }

    void setPutListener(PutListener listener) { m_putListener = std::move(listener); }

private:
    struct Load {
        quint64 ticket = 0;
        // Empty while the loader runs its first synchronous step.
        std::optional<SharedResult<T>> result;
    };

    static bool isFreshEntry(const CacheEntry<T> &entry)
    {
        // A save time in the future counts as fresh.
        return entry.savedAt.msecsTo(appClock().now()) < std::chrono::milliseconds(timeToLive).count();
    }

    void store(const QString &key, CacheEntry<T> entry)
    {
        m_entries.insertNewest(key, std::move(entry));
        while (m_entries.size() > m_maxEntries)
            m_entries.removeOldest();
    }

    SharedResult<T> sharedLoad(const QString &key, Loader loader)
    {
        if (const auto running = m_inFlight.constFind(key); running != m_inFlight.cend() && running->result)
            return *running->result;

        const quint64 ticket = ++m_lastTicket;
        m_inFlight.insert(key, Load{ticket, std::nullopt});
        auto result = SharedResult<T>::launch(
            [this, alive = std::weak_ptr<void>(m_alive), key, ticket, loader = std::move(loader)]() -> QCoro::Task<T> {
                try {
                    T value = co_await loader();
                    if (!alive.expired() && settle(key, ticket))
                        put(key, value);
                    co_return value;
                } catch (...) {
                    if (!alive.expired())
                        settle(key, ticket);
                    throw;
                }
            });
        // A loader that finished synchronously has settled already and is not in flight.
        if (const auto load = m_inFlight.find(key); load != m_inFlight.end() && load->ticket == ticket)
            load->result = result;
        return result;
    }

    // Ends the key's load when it is still the one in flight; false when it was
    // forgotten (cleared, or replaced by a later load).
    bool settle(const QString &key, quint64 ticket)
    {
        const auto load = m_inFlight.constFind(key);
        if (load == m_inFlight.cend() || load->ticket != ticket)
            return false;
        m_inFlight.erase(load);
        return true;
    }

    qsizetype m_maxEntries = 0;
    Entries m_entries;
    QHash<QString, Load> m_inFlight;
    quint64 m_lastTicket = 0;
    PutListener m_putListener;
    // Loads that finish after the cache is gone must not touch it.
    std::shared_ptr<void> m_alive = std::make_shared<char>();
};

}

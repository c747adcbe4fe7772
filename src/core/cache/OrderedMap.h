#pragma once

#include <QHash>
#include <list>
#include <utility>

namespace zel {

// A map that remembers insertion order, oldest first, with constant-time lookup,
// promotion to the newest end and removal of the oldest: the store behind the LRU
// caches and the item registry. Iteration runs oldest first.
template<typename Key, typename Value>
class OrderedMap {
    using Entries = std::list<std::pair<Key, Value>>;

public:
    using const_iterator = typename Entries::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap &other) : m_entries(other.m_entries) { reindex(); }
    OrderedMap &operator=(const OrderedMap &other)
    {
        if (this != &other) {
            m_entries = other.m_entries;
            reindex();
        }
        return *this;
    }
    // Moving a std::list keeps its nodes, so the index stays valid.
    OrderedMap(OrderedMap &&) noexcept = default;
    OrderedMap &operator=(OrderedMap &&) noexcept = default;

    qsizetype size() const { return m_index.size(); }
    bool isEmpty() const { return m_index.isEmpty(); }
    bool contains(const Key &key) const { return m_index.contains(key); }

    const Value *find(const Key &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &(*it)->second;
    }

    // Moves the key's entry to the newest end and answers it, or nullptr when absent.
    Value *touch(const Key &key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return nullptr;
        m_entries.splice(m_entries.end(), m_entries, *it);
        return &(*it)->second;
    }

    // Stores the value as the newest entry, replacing any older entry of the key.
    void insertNewest(const Key &key, Value value)
    {
        remove(key);
        m_entries.emplace_back(key, std::move(value));
        m_index.insert(key, std::prev(m_entries.end()));
    }

    bool remove(const Key &key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return false;
        m_entries.erase(*it);
        m_index.erase(it);
        return true;
    }

    void removeOldest()
    {
        m_index.remove(m_entries.front().first);
        m_entries.pop_front();
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    void reindex()
    {
        m_index.clear();
        m_index.reserve(m_entries.size());
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            m_index.insert(it->first, it);
    }

    Entries m_entries;
    QHash<Key, typename Entries::iterator> m_index;
};

}

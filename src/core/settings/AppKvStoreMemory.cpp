/*
 * Holds a store as a list of key and record pairs, searched from the front, so the list order is
 * the order of first insertion. Nothing here suspends.
 */
#include "AppKvStoreMemory.h"

#include <algorithm>

namespace zel {
namespace {

template<typename Store>
auto findKey(Store &store, const QString &key)
{
    return std::find_if(store.begin(), store.end(), [&](const auto &entry) { return entry.first == key; });
}

}

QCoro::Task<QList<QJsonObject>> AppKvStoreMemory::all(QString storeName)
{
    QList<QJsonObject> records;
    // An unknown store name yields an empty list and creates no store.
    for (const auto &entry : m_stores.value(storeName))
        records << entry.second;
    co_return records;
}

QCoro::Task<void> AppKvStoreMemory::put(QString storeName, QString key, QJsonObject record)
{
    // Creates the store on its first put.
    Store &store = m_stores[storeName];
    if (auto it = findKey(store, key); it != store.end())
        it->second = std::move(record);
    else
        store.append({std::move(key), std::move(record)});
    co_return;
}

QCoro::Task<void> AppKvStoreMemory::remove(QString storeName, QString key)
{
    // Looked up with find() because indexing would create an empty store.
    auto storeIt = m_stores.find(storeName);
    if (storeIt == m_stores.end())
        co_return;
    if (auto it = findKey(*storeIt, key); it != storeIt->end())
        storeIt->erase(it);
}

}

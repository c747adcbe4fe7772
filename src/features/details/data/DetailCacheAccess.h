#pragma once

#include "base/AppException.h"
#include "core/cache/AppCache.h"

#include <QCoroTask>
#include <any>
#include <functional>
#include <optional>

// Typed reads of the untyped details cache, shared by the sample and the service's
// detail repositories.
namespace zel::detail_cache {

inline AppCache::Cache &details() { return appCache().details(); }

// The value of an entry, or nothing when it holds another type.
template<typename T>
std::optional<T> valueOf(const std::optional<CacheEntry<std::any>> &entry)
{
    if (!entry)
        return std::nullopt;
    if (const T *typed = std::any_cast<T>(&entry->value))
        return *typed;
    return std::nullopt;
}

// The key's value through the cache's shared load.
template<typename T>
QCoro::Task<T> read(QString key, std::function<QCoro::Task<T>()> loader, bool forceRefresh)
{
    AppCache::Cache::Loader untyped = [loader = std::move(loader)]() -> QCoro::Task<std::any> {
        QCoro::Task<T> load = loader();
        T value = co_await std::move(load);
        co_return std::any(value);
    };
    QCoro::Task<std::any> get = details().get(key, std::move(untyped), forceRefresh);
    const std::any value = co_await std::move(get);
    if (const T *typed = std::any_cast<T>(&value))
        co_return *typed;
    // Only a restored entry that no rule wrote could hold another type.
    throw FormatException(QStringLiteral("the cached detail has another type"));
}

}

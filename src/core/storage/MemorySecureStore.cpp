/*
 * Keeps secrets in a hash in memory, and each operation calls throwIfFailing() before touching it,
 * so a simulated failure leaves the entries unchanged.
 */
#include "SecureStore.h"

namespace zel {

void MemorySecureStore::throwIfFailing() const
{
    if (m_failing)
        throw SecureStoreException(QStringLiteral("secure store unavailable"));
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    // Thrown inside the coroutine, so the caller meets it at co_await.
    throwIfFailing();
    auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    throwIfFailing();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    throwIfFailing();
    m_entries.remove(key);
    co_return;
}

}

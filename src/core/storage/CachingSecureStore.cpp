#include "CachingSecureStore.h"

#include "KeyValueStore.h"

#include <QDebug>

namespace zel {

CachingSecureStore::CachingSecureStore(std::unique_ptr<SecureStore> keychain, PreferencesSource preferences)
    : m_keychain(std::move(keychain)), m_preferences(std::move(preferences))
{
}

QStringList CachingSecureStore::pendingRemovals() const
{
    return m_preferences().getStringList(QString::fromLatin1(kPendingRemovalsKey)).value_or(QStringList());
}

void CachingSecureStore::setPendingRemoval(const QString &key, bool pending)
{
    QStringList keys = pendingRemovals();
    if (keys.contains(key) == pending)
        return;
    if (pending)
        keys.append(key);
    else
        keys.removeAll(key);
    KeyValueStore &preferences = m_preferences();
    if (keys.isEmpty())
        preferences.remove(QString::fromLatin1(kPendingRemovalsKey));
    else
        preferences.setStringList(QString::fromLatin1(kPendingRemovalsKey), keys);
}

QCoro::Task<bool> CachingSecureStore::tryRemoval(QString key)
{
    try {
        co_await m_keychain->remove(key);
    } catch (const SecureStoreException &error) {
        qWarning().noquote() << "secure store: removing" << key << "failed, tried again at the next start:"
                             << error.text();
        co_return false;
    }
    setPendingRemoval(key, false);
    co_return true;
}

QCoro::Task<std::optional<QString>> CachingSecureStore::read(QString key)
{
    if (const auto known = m_known.constFind(key); known != m_known.constEnd())
        co_return *known;
    if (pendingRemovals().contains(key)) {
        // An earlier process signed out but the keychain kept the entry: it stays gone.
        m_known.insert(key, std::nullopt);
        co_await tryRemoval(key);
        co_return std::nullopt;
    }
    const quint64 changesBefore = m_changes;
    std::optional<QString> value = co_await m_keychain->read(key);
    // A write or removal that began meanwhile knows better than this answer.
    if (m_changes == changesBefore)
        m_known.insert(key, value);
    co_return value;
}

QCoro::Task<void> CachingSecureStore::write(QString key, QString value)
{
    // Unknown until the keychain answers: a read meanwhile asks the keychain itself.
    m_known.remove(key);
    ++m_changes;
    co_await m_keychain->write(key, value);
    setPendingRemoval(key, false);
    m_known.insert(key, value);
}

QCoro::Task<void> CachingSecureStore::remove(QString key)
{
    // Absent from now on, before the keychain answers: a refused removal must not leave
    // the old value in use.
    m_known.insert(key, std::nullopt);
    ++m_changes;
    setPendingRemoval(key, true);
    co_await tryRemoval(key);
}

}

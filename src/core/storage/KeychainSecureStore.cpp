#include "SecureStore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace zel {
namespace {

template<typename Job>
QCoro::Task<void> runJob(Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

QString describe(const QKeychain::Job &job)
{
    return QStringLiteral("keychain error %1: %2").arg(int(job.error())).arg(job.errorString());
}

}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (const auto known = m_known.constFind(key); known != m_known.constEnd())
        co_return *known;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const quint64 changesBefore = m_changes;
    co_await runJob(&job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw SecureStoreException(describe(job));
    std::optional<QString> value;
    if (job.error() == QKeychain::NoError)
        value = job.textData();
    // A write or removal that began meanwhile knows better than this answer.
    if (m_changes == changesBefore)
        m_known.insert(key, value);
    co_return value;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    // Unknown until the keychain answers: a read meanwhile asks the keychain itself.
    m_known.remove(key);
    ++m_changes;
    co_await runJob(&job);
    if (job.error() != QKeychain::NoError)
        throw SecureStoreException(describe(job));
    m_known.insert(key, value);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    m_known.remove(key);
    ++m_changes;
    co_await runJob(&job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw SecureStoreException(describe(job));
    m_known.insert(key, std::nullopt);
}

namespace {
SecureStore *g_override = nullptr;
}

SecureStore &appSecureStore()
{
    if (g_override)
        return *g_override;
    static KeychainSecureStore store(QStringLiteral("zelvanta"));
    return store;
}

void setAppSecureStore(SecureStore *store) { g_override = store; }

}

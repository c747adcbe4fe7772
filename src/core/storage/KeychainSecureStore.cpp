/*
 * Reads, writes and deletes secrets through QtKeychain jobs, each run to its end inside a
 * coroutine. Every operation first awaits requireKeyring(), which shares one look for a keyring
 * between concurrent calls and remembers a success. Only then is a job made, and its error code is
 * turned into a result or a SecureStoreException. appSecureStore() wraps this store in a
 * CachingSecureStore unless another one was installed.
 */
#include "CachingSecureStore.h"
#include "KeyValueStore.h"
#include "KeyringReach.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"

#include <qt6keychain/keychain.h>

namespace zel {
namespace {

template<typename Job>
QCoro::Task<void> runJob(Job *job)
{
    // The job lives in the caller's coroutine frame, so it must not delete itself when it
    // finishes; the caller still reads its error and data afterwards.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await untilSignal(job, &QKeychain::Job::finished);
}

QString describe(const QKeychain::Job &job)
{
    return QStringLiteral("keychain error %1: %2").arg(int(job.error())).arg(job.errorString());
}

}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<void> KeychainSecureStore::requireKeyring()
{
    if (m_found)
        co_return;
    // A new look starts only when none was made yet, or when the last one is over and its delay
    // has run out. Until then calls share the last result, so after a failed look they throw
    // without asking the bus again.
    if (!m_reach || (m_reach->isFinished() && m_recheck.hasExpired())) {
        m_reach = SharedResult<bool>::launch([] { return keyringAnswers(kAnswerLimit); });
        // Counted from the launch: 3 s for the look itself plus 20 s, so the next one comes 23 s
        // after this one began at the earliest.
        m_recheck = QDeadlineTimer(kAnswerLimit + kRecheckAfter);
    }
    // Copied because another call may replace m_reach while this one is suspended.
    const SharedResult<bool> reach = *m_reach;
    if (!co_await reach)
        throw KeychainUnavailableException(QStringLiteral("no keyring answers on the session bus"));
    // Not reset afterwards: if the keyring goes away later, that shows as a job error, not as
    // KeychainUnavailableException.
    m_found = true;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    co_await requireKeyring();
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await runJob(&job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw SecureStoreException(describe(job));
    co_return job.textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    co_await requireKeyring();
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await runJob(&job);
    if (job.error() != QKeychain::NoError)
        throw SecureStoreException(describe(job));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    co_await requireKeyring();
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await runJob(&job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw SecureStoreException(describe(job));
}

namespace {
SecureStore *g_override = nullptr;
}

SecureStore &appSecureStore()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] {
        return std::make_unique<CachingSecureStore>(std::make_unique<KeychainSecureStore>(QStringLiteral("zelvanta")),
                                                    []() -> KeyValueStore & { return appPreferences(); });
    });
}

void setAppSecureStore(SecureStore *store) { g_override = store; }

}

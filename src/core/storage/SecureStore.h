#pragma once

#include "base/AppException.h"

#include "core/utils/SharedResult.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace zel {

// The keychain failed (locked, unavailable, refused). Callers report it; they never
// take it as "no entry", so a locked keychain does not sign anybody out.
class SecureStoreException : public AppException {
public:
    using AppException::AppException;
};

// No keyring answers on this desktop: there is nowhere to keep a secret at all, which
// the user is told (a locked or refusing keyring is the plain SecureStoreException).
class KeychainUnavailableException : public SecureStoreException {
public:
    using SecureStoreException::SecureStoreException;
};

// Secrets kept outside the preferences file. Every call is asynchronous.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Nothing when there is no entry; throws SecureStoreException when the read fails.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deleting an entry that does not exist succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// In memory, for tests; can be told to fail like a locked keychain.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    void setFailing(bool failing) { m_failing = failing; }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    void throwIfFailing() const;

    QHash<QString, QString> m_entries;
    bool m_failing = false;
};

// The system keychain through QtKeychain (Secret Service on Linux), asked on every call.
// Never falls back to storing secrets as plain text. The process reaches it through a
// CachingSecureStore.
//
// Before the first call reaches the keychain, the session bus is asked whether a keyring
// answers there at all, for a few seconds at most; while none does, every call throws
// KeychainUnavailableException at once instead of waiting on the library's own time-outs.
class KeychainSecureStore final : public SecureStore {
public:
    // How long the keyring has to answer; a keyring found missing is looked for again
    // after kRecheckAfter (the user may start one and sign in again).
    static constexpr std::chrono::milliseconds kAnswerLimit{3000};
    static constexpr std::chrono::milliseconds kRecheckAfter{20000};

    explicit KeychainSecureStore(QString service);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    // Throws KeychainUnavailableException while no keyring answers.
    QCoro::Task<void> requireKeyring();

    QString m_service;
    // The look for a keyring under way or last made (the calls made together at start
    // wait for one), and when a missing one is looked for again.
    std::optional<SharedResult<bool>> m_reach;
    QDeadlineTimer m_recheck;
    bool m_found = false;
};

SecureStore &appSecureStore();
void setAppSecureStore(SecureStore *store);

}

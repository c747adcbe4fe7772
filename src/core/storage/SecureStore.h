#pragma once

#include "base/AppException.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

namespace zel {

// The keychain failed (locked, unavailable, refused). Callers report it; they never
// take it as "no entry", so a locked keychain does not sign anybody out.
class SecureStoreException : public AppException {
public:
    using AppException::AppException;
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
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

SecureStore &appSecureStore();
void setAppSecureStore(SecureStore *store);

}

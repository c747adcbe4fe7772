#include "core/storage/CachingSecureStore.h"
#include "core/storage/KeyValueStore.h"

#include <QCoroTask>
#include <QTest>

using namespace zel;

namespace {

// The keychain's entry outlives the process; the preferences hold what a removal left.
struct Machine {
    MemorySecureStore *keychain = nullptr; // owned by the current process's store
    QHash<QString, QString> keychainEntries;
    MemoryKeyValueStore preferences;
};

// One run of the program: its own cache over the machine's keychain and preferences.
struct Process {
    explicit Process(Machine &machine, bool keychainFails) : m_machine(machine)
    {
        auto keychain = std::make_unique<MemorySecureStore>();
        for (auto it = machine.keychainEntries.constBegin(); it != machine.keychainEntries.constEnd(); ++it)
            QCoro::waitFor(keychain->write(it.key(), it.value()));
        keychain->setFailing(keychainFails);
        machine.keychain = keychain.get();
        store = std::make_unique<CachingSecureStore>(std::move(keychain),
                                                     [&machine]() -> KeyValueStore & { return machine.preferences; });
    }
    ~Process() { m_machine.keychainEntries = m_machine.keychain->entries(); }

    std::unique_ptr<CachingSecureStore> store;

private:
    Machine &m_machine;
};

const QString kSession = QStringLiteral("zel.session.v1");
const QString kToken = QStringLiteral(R"({"access_token":"old","refresh_token":"r"})");

QStringList pendingRemovals(const Machine &machine)
{
    return machine.preferences.getStringList(QString::fromLatin1(CachingSecureStore::kPendingRemovalsKey))
        .value_or(QStringList());
}

}

class CachingSecureStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Sign-out while the keychain refuses the deletion: the old session is gone for this
    // process at once, stays gone at the next start while the keychain still refuses,
    // and is deleted from the keychain at the first start where it answers.
    void aRefusedRemovalNeverBringsTheOldSessionBack()
    {
        Machine machine;
        {
            Process first(machine, false);
            QCoro::waitFor(first.store->write(kSession, kToken));
            QCOMPARE(QCoro::waitFor(first.store->read(kSession)), std::optional<QString>(kToken));
            machine.keychain->setFailing(true);
            QCoro::waitFor(first.store->remove(kSession));
            QCOMPARE(QCoro::waitFor(first.store->read(kSession)), std::optional<QString>());
            QCOMPARE(pendingRemovals(machine), QStringList{kSession});
        }
        QVERIFY(machine.keychainEntries.contains(kSession)); // the keychain kept it
        {
            Process stillRefusing(machine, true);
            QCOMPARE(QCoro::waitFor(stillRefusing.store->read(kSession)), std::optional<QString>());
        }
        QVERIFY(machine.keychainEntries.contains(kSession));
        QCOMPARE(pendingRemovals(machine), QStringList{kSession});
        {
            Process answering(machine, false);
            QCOMPARE(QCoro::waitFor(answering.store->read(kSession)), std::optional<QString>());
        }
        QVERIFY(!machine.keychainEntries.contains(kSession));
        QVERIFY(pendingRemovals(machine).isEmpty());
    }

    // Signing in again after a refused removal stores the new session and ends the retry:
    // the new session is not deleted at the next start.
    void aNewSessionReplacesAPendingRemoval()
    {
        Machine machine;
        machine.keychainEntries.insert(kSession, kToken);
        {
            Process process(machine, true);
            QCoro::waitFor(process.store->remove(kSession));
            machine.keychain->setFailing(false);
            QCoro::waitFor(process.store->write(kSession, QStringLiteral("new")));
            QCOMPARE(QCoro::waitFor(process.store->read(kSession)), std::optional<QString>(QStringLiteral("new")));
        }
        QVERIFY(pendingRemovals(machine).isEmpty());
        Process next(machine, false);
        QCOMPARE(QCoro::waitFor(next.store->read(kSession)), std::optional<QString>(QStringLiteral("new")));
    }
};

QTEST_GUILESS_MAIN(CachingSecureStoreTest)
#include "tst_caching_secure_store.moc"

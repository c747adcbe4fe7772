#include "core/storage/CachingSecureStore.h"
#include "core/storage/KeyValueStore.h"

#include <QCoroTask>
#include <QTest>
#include <memory>
#include <type_traits>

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

// What a call of the store came to once it ended: its value (true for a call without
// one), or the text of its failure.
template<typename T>
struct StoreCallOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    bool ended = false;
    std::optional<Value> value;
    QString failure;
};

template<typename T>
QCoro::Task<void> recordStoreCall(QCoro::Task<T> call, std::shared_ptr<StoreCallOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(call);
        }
    } catch (const std::exception &error) {
        outcome->failure = QString::fromUtf8(error.what());
    }
    outcome->ended = true;
}

// Waits a bounded while for the call to end: a call that fails or never ends shows up
// as a failure with its text, where waiting on it alone would wait for good.
template<typename T>
StoreCallOutcome<T> finishStoreCall(QCoro::Task<T> call)
{
    auto outcome = std::make_shared<StoreCallOutcome<T>>();
    auto recording = recordStoreCall(std::move(call), outcome);
    if (!QTest::qWaitFor([&] { return outcome->ended; }, 10000))
        outcome->failure = QStringLiteral("the call did not end");
    return *outcome;
}

// The store's answer to a read, or why there was none.
QString storedValue(CachingSecureStore &store, const QString &key)
{
    const StoreCallOutcome<std::optional<QString>> read = finishStoreCall(store.read(key));
    if (!read.value)
        return QStringLiteral("<failed: %1>").arg(read.failure);
    return read.value->value_or(QStringLiteral("<absent>"));
}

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
        const QString absent = QStringLiteral("<absent>");
        Machine machine;
        {
            Process first(machine, false);
            const StoreCallOutcome<void> written = finishStoreCall(first.store->write(kSession, kToken));
            QVERIFY2(written.value, qPrintable(written.failure));
            QCOMPARE(storedValue(*first.store, kSession), kToken);
            machine.keychain->setFailing(true);
            const StoreCallOutcome<void> removed = finishStoreCall(first.store->remove(kSession));
            QVERIFY2(removed.value, qPrintable(QStringLiteral("sign-out failed: ") + removed.failure));
            QCOMPARE(storedValue(*first.store, kSession), absent);
            QCOMPARE(pendingRemovals(machine), QStringList{kSession});
        }
        QVERIFY(machine.keychainEntries.contains(kSession)); // the keychain kept it
        {
            Process stillRefusing(machine, true);
            QCOMPARE(storedValue(*stillRefusing.store, kSession), absent);
        }
        QVERIFY(machine.keychainEntries.contains(kSession));
        QCOMPARE(pendingRemovals(machine), QStringList{kSession});
        {
            Process answering(machine, false);
            QCOMPARE(storedValue(*answering.store, kSession), absent);
        }
        QVERIFY(!machine.keychainEntries.contains(kSession));
        QVERIFY(pendingRemovals(machine).isEmpty());
    }

    // Signing in again after a refused removal stores the new session and ends the retry:
    // the new session is not deleted at the next start.
    void aNewSessionReplacesAPendingRemoval()
    {
        const QString fresh = QStringLiteral("new");
        Machine machine;
        machine.keychainEntries.insert(kSession, kToken);
        {
            Process process(machine, true);
            const StoreCallOutcome<void> removed = finishStoreCall(process.store->remove(kSession));
            QVERIFY2(removed.value, qPrintable(QStringLiteral("sign-out failed: ") + removed.failure));
            machine.keychain->setFailing(false);
            const StoreCallOutcome<void> written = finishStoreCall(process.store->write(kSession, fresh));
            QVERIFY2(written.value, qPrintable(written.failure));
            QCOMPARE(storedValue(*process.store, kSession), fresh);
        }
        QVERIFY(pendingRemovals(machine).isEmpty());
        Process next(machine, false);
        QCOMPARE(storedValue(*next.store, kSession), fresh);
    }
};

QTEST_GUILESS_MAIN(CachingSecureStoreTest)
#include "tst_caching_secure_store.moc"

/*
 * Tests the storage and lookup side of startup: the order in which hosts are tried, what a
 * successful fetch leaves in the preferences, and which stored configuration is accepted
 * afterwards. The store tests write preferences or a shipped file, then load through a verifier
 * that knows the key the fixtures are signed with, so a result depends on both signature and
 * serial. The last tests cover the event sink, which prints at once but holds events until a
 * consumer is attached, and a delay that a token can cut short under a fake clock.
 */
#include "Ed25519TestKey.h"
#include "FakeClock.h"
#include "ScopedPreferences.h"
#include "SignedConfigFixture.h"
#include "core/bootstrap/BootstrapConfigStore.h"
#include "core/bootstrap/BootstrapEventSink.h"
#include "core/bootstrap/BootstrapExceptions.h"
#include "core/bootstrap/CancellationToken.h"
#include "core/bootstrap/ConfigDomainSequence.h"

#include <QTemporaryDir>
#include <QTest>
#include <QCoroSignal>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Positions matter to the tests below: index 0 is the primary host and 1 to 11 are mirrors. The
// loop's name number runs one behind the index, so zelvanta-mirror4.example sits at index 5.
QStringList twelveHosts()
{
    QStringList hosts{QStringLiteral("config.zelvanta.example"), QStringLiteral("zelvanta-mirror.example")};
    for (int i = 1; i <= 10; ++i)
        hosts << QStringLiteral("zelvanta-mirror%1.example").arg(i);
    return hosts;
}

}

class BootstrapConfigStoreTest : public QObject {
    Q_OBJECT
private:
    test::Ed25519TestKey m_key;
    QTemporaryDir m_dir;

    // Without a path the shipped file is absent.json, which no test creates, so a store built that
    // way has no shipped configuration to fall back on.
    BootstrapSettings settings(const QString &shippedPath = {}) const
    {
        return BootstrapSettings{QStringLiteral("https"), twelveHosts(), {{QStringLiteral("k1"), m_key.publicKeyBase64()}},
                                 shippedPath.isEmpty() ? m_dir.filePath(QStringLiteral("absent.json")) : shippedPath};
    }
    // Takes its keys from the same settings as the store, so text signed with m_key is checked
    // against m_key's own public half.
    SignedConfigVerifier verifier() const { return SignedConfigVerifier(settings().verificationKeys); }
    // Writes a signed document with the given serial and returns its path. The file is flushed and
    // closed when it leaves scope, before the caller can read it; asking twice for one serial
    // overwrites the same file.
    QString shipped(qint64 serial) const
    {
        const QString path = m_dir.filePath(QStringLiteral("shipped-%1.json").arg(serial));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(test::signedEnvelope(m_key, test::validConfigDocument(serial)).toUtf8());
        return path;
    }

private slots:
    // A failure here makes QTest skip the other tests, which could not sign their fixtures without
    // a usable key.
    void initTestCase() { QVERIFY(m_key.isValid()); }

    void triesThePrimaryHostFirstThenTheMirrorsAsARing_data()
    {
        QTest::addColumn<int>("lastSuccessful"); // -1: none
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("none") << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        // The primary comes first, then the ring starts at the remembered mirror and wraps from 11
        // to 1, not to 0: 0, 5 to 11, 1 to 4.
        QTest::newRow("mirror 5") << 5 << QList<int>{0, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 4};
        QTest::newRow("last mirror") << 11 << QList<int>{0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // A remembered index of 0, or one beyond the highest index such as 12, gives the same
        // plain order as no memory at all.
        QTest::newRow("primary is no mirror") << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("out of range") << 12 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    }
    void triesThePrimaryHostFirstThenTheMirrorsAsARing()
    {
        QFETCH(int, lastSuccessful);
        QFETCH(QList<int>, order);
        const auto last = lastSuccessful < 0 ? std::nullopt : std::optional<int>(lastSuccessful);
        QCOMPARE(ConfigDomainSequence::resolutionOrder(last, 11), order);
        // The order is capped at twelve hosts even when the highest index is 40.
        QCOMPARE(ConfigDomainSequence::resolutionOrder(std::nullopt, 40).size(), 12);
    }

    void mapsHostsAndUrls()
    {
        const ConfigDomainSequence domains(QStringLiteral("https"), twelveHosts());
        QCOMPARE(domains.highestIndex(), 11);
        QCOMPARE(domains.configUrlFor(2), QUrl(QStringLiteral("https://zelvanta-mirror1.example/config.json")));
        // Letter case and one trailing dot are ignored in a lookup, but a second dot makes it a
        // different name.
        QCOMPARE(domains.indexOfHost(QStringLiteral("ZELVANTA-Mirror4.example.")), 5);
        QCOMPARE(domains.indexOfHost(QStringLiteral("zelvanta-mirror4.example..")), std::nullopt);
        QCOMPARE(domains.indexOfHost(QStringLiteral("elsewhere.example")), std::nullopt);
        // Looking up an unknown host yields nothing, whereas an index one past the end throws.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, domains.hostFor(12));
    }

    void remembersSuccessesButNeverThePrimaryHost()
    {
        test::ScopedStores stores;
        BootstrapConfigStore store(stores.preferences, settings());
        // The text is stored as given: "envelope-a" is no valid envelope, so verification belongs
        // to loading, not to saving.
        store.saveSuccess(3, QStringLiteral("envelope-a"), 40);
        QCOMPARE(stores.preferences.getString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey)), QStringLiteral("envelope-a"));
        QCOMPARE(store.highestAcceptedSerial(), 40);
        // The host's name is stored, not its index, and lastSuccessfulIndex() maps it back through
        // the host list: index 3 is zelvanta-mirror2.example.
        QCOMPARE(stores.preferences.getString(QLatin1String(BootstrapConfigStore::kLastSuccessfulDomainKey)),
                 QStringLiteral("zelvanta-mirror2.example"));
        QCOMPARE(store.lastSuccessfulIndex(), 3);

        // A success on the primary replaces the cached text but leaves mirror 3 remembered. The
        // serial only ever rises, so 39 after 40 keeps 40.
        store.saveSuccess(0, QStringLiteral("envelope-b"), 39);
        QCOMPARE(stores.preferences.getString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey)), QStringLiteral("envelope-b"));
        QCOMPARE(store.highestAcceptedSerial(), 40);
        QCOMPARE(store.lastSuccessfulIndex(), 3);
    }

    void aStoredHostIsRecognisedInAnySpelling()
    {
        test::ScopedStores stores;
        const BootstrapConfigStore store(stores.preferences, settings());
        // Written after the store was built, so the store has to read the preference when asked
        // rather than at construction.
        stores.preferences.setString(QLatin1String(BootstrapConfigStore::kLastSuccessfulDomainKey), QStringLiteral("ZELVANTA-MIRROR4.EXAMPLE."));
        QCOMPARE(store.lastSuccessfulIndex(), 5);
        // A number under this key is not a host name. It counts as nothing remembered, though 5
        // would be a valid index.
        stores.preferences.setInt(QLatin1String(BootstrapConfigStore::kLastSuccessfulDomainKey), 5);
        QCOMPARE(store.lastSuccessfulIndex(), std::nullopt);
    }

    void loadsTheCachedConfigurationElseTheShippedOne()
    {
        test::ScopedStores stores;
        const BootstrapConfigStore store(stores.preferences, settings(shipped(2)));
        QCOMPARE(store.loadCachedConfig(verifier())->configSerial, 2);

        // With both available, the cached serial 5 is taken over the shipped serial 2.
        stores.preferences.setString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey),
                                     test::signedEnvelope(m_key, test::validConfigDocument(5)));
        QCOMPARE(store.loadCachedConfig(verifier())->configSerial, 5);
    }

    void aTamperedCacheIsNotUsed()
    {
        test::ScopedStores stores;
        const BootstrapConfigStore store(stores.preferences, settings(shipped(2)));
        // Re-signed by nobody: the cached text was edited on disk.
        const QString genuine = test::signedEnvelope(m_key, test::validConfigDocument(5));
        const QByteArray payload = QJsonDocument(test::withMember(test::validConfigDocument(5), QStringLiteral("api.base_url"),
                                                                  QStringLiteral("https://attacker.zelvanta.example")))
                                       .toJson(QJsonDocument::Compact);
        // Only the payload is swapped; the signature still belongs to the genuine text. Serial 5
        // would win over the shipped 2 if the signature were not checked, so loading 2 shows the
        // cache was rejected.
        QJsonObject tampered = QJsonDocument::fromJson(genuine.toUtf8()).object();
        tampered.insert(QStringLiteral("payload"), QString::fromLatin1(payload.toBase64()));
        stores.preferences.setString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey),
                                     QString::fromUtf8(QJsonDocument(tampered).toJson()));
        const auto loaded = store.loadCachedConfig(verifier());
        QVERIFY(loaded);
        QCOMPARE(loaded->configSerial, 2); // the shipped default, not the tampered cache
    }

    void configurationsBelowTheHighestSerialAreIgnored()
    {
        test::ScopedStores stores;
        const BootstrapConfigStore store(stores.preferences, settings(shipped(38)));
        // The highest accepted serial bounds both sources: cached 39 and shipped 38 lie below 40,
        // so nothing is loaded.
        stores.preferences.setInt(QLatin1String(BootstrapConfigStore::kHighestConfigSerialKey), 40);
        stores.preferences.setString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey),
                                     test::signedEnvelope(m_key, test::validConfigDocument(39)));
        QCOMPARE(store.loadCachedConfig(verifier()), std::nullopt);

        // The bound is inclusive. A configuration with exactly the highest serial must load, or
        // the last accepted one would be unusable at the next start.
        stores.preferences.setString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey),
                                     test::signedEnvelope(m_key, test::validConfigDocument(40)));
        QCOMPARE(store.loadCachedConfig(verifier())->configSerial, 40);
    }

    void theShippedDefaultMustVerifyToo()
    {
        test::ScopedStores stores;
        // The real asset is signed with the development key, not with this test's key.
        const BootstrapConfigStore store(stores.preferences, settings(QStringLiteral(":/assets/bootstrap/default_config.json")));
        QCOMPARE(store.loadCachedConfig(verifier()), std::nullopt);
    }

    void eventsArePrintedAndHandedToAnalyticsInOrder()
    {
        QStringList printed;
        BufferedBootstrapEventSink sink([&](const QString &line) { printed << line; });
        sink.emitEvent(QStringLiteral("bootstrap_domain_attempt"),
                       {{QStringLiteral("domain"), QStringLiteral("a.example")}, {QStringLiteral("domain_index"), 0}, {QStringLiteral("attempt"), 1}});
        sink.emitEvent(QStringLiteral("bootstrap_started"), {});
        // Parameters are printed in the order they were given, and an event without any still
        // prints empty braces.
        QCOMPARE(printed, (QStringList{QStringLiteral("[bootstrap] bootstrap_domain_attempt {domain=a.example, domain_index=0, attempt=1}"),
                                       QStringLiteral("[bootstrap] bootstrap_started {}")}));

        QStringList forwarded;
        // Attaching replays the held events at once. The consumer throws on each one, yet the
        // second still arrives, so its failures must not escape the sink or stop the replay.
        sink.attach([&](const QString &name, const BootstrapEventParameters &) {
            forwarded << name;
            throw std::runtime_error("analytics failed");
        });
        QCOMPARE(forwarded, (QStringList{QStringLiteral("bootstrap_domain_attempt"), QStringLiteral("bootstrap_started")}));
        // Once a consumer is attached, a new event is printed and forwarded directly.
        sink.emitEvent(QStringLiteral("bootstrap_completed"), {});
        QCOMPARE(forwarded.size(), 3);
        QCOMPARE(printed.size(), 3);
    }

    void theBufferKeepsTheNewest200Events()
    {
        BufferedBootstrapEventSink sink([](const QString &) {});
        // Events e0 to e200 are one more than the buffer holds, so the oldest, e0, is dropped.
        for (int i = 0; i < 201; ++i)
            sink.emitEvent(QStringLiteral("e%1").arg(i), {});
        QStringList forwarded;
        sink.attach([&](const QString &name, const BootstrapEventParameters &) { forwarded << name; });
        QCOMPARE(forwarded.size(), 200);
        QCOMPARE(forwarded.first(), QStringLiteral("e1"));
        QCOMPARE(forwarded.last(), QStringLiteral("e200"));
    }

    void aCancellableDelayEndsAtOnceOnCancellation()
    {
        test::FakeClock clock;
        const CancellationToken token;
        int cancelledRuns = 0;
        int completedRuns = 0;
        // A QCoro task starts running when called and goes on after its returned handle is
        // dropped, so the calls below need no await. The lambda must outlive them, because the
        // suspended body reads its captures through it.
        auto wait = [&](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            try {
                QCoro::Task<void> pause = cancellableDelay(duration, token);
                co_await std::move(pause);
                ++completedRuns;
            } catch (const BootstrapCancelled &) {
                ++cancelledRuns;
            }
        };
        wait(5s);
        clock.advance(5s);
        QCOMPARE(completedRuns, 1);

        wait(15s);
        // Cancelled 3 s into 15 s. The second cancel() must change nothing, and the timer for the
        // remaining 12 s must be gone rather than left to fire later.
        clock.advance(3s);
        token.cancel();
        token.cancel();
        QTRY_COMPARE(cancelledRuns, 1);
        QCOMPARE(clock.activeTimers(), 0);

        wait(1s); // an already cancelled token never waits
        // Compared without waiting: the cancellation is thrown inside the call itself.
        QCOMPARE(cancelledRuns, 2);
        QCOMPARE(completedRuns, 1);
    }
};

QTEST_GUILESS_MAIN(BootstrapConfigStoreTest)
#include "tst_bootstrap_config_store.moc"

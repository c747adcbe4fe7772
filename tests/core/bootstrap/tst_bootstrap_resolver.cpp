/*
 * Runs the bootstrap resolver end to end against small HTTP servers on the loopback interface,
 * while a fake clock decides when pauses and time-outs elapse. Each resolver test scripts its
 * servers, builds a Resolution from them, starts it, and then waits in real time for network
 * progress, moving the clock where a pause or time-out has to pass. The Resolution collects the
 * outcome, the failed host indexes, the recorded events and the stored preferences, which the
 * tests compare at the end. The clock should move only once the resolver is known to be waiting on
 * it, which pausePending() or a server's request count shows.
 */
#include "Ed25519TestKey.h"
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "RecordingEventSink.h"
#include "ScopedPreferences.h"
#include "SignedConfigFixture.h"
#include "core/bootstrap/BootstrapConfigResolver.h"
#include "core/bootstrap/BootstrapExceptions.h"
#include "core/bootstrap/BootstrapFailureClassifier.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using test::LoopbackServer;
using test::ScriptedResponse;


namespace {

// Used both to count the attempts that reached a server and to check the request target.
const QByteArray kConfigPath = "/config.json";

// One resolution over loopback hosts, the fake clock and in-memory preferences.
class Resolution {
public:
    // The position of a server in the list is the hostIndex that tests expect later. A stopped
    // server is listed too: its port still goes into the hosts, and connecting to it is what
    // yields connectionRefused.
    Resolution(const test::Ed25519TestKey &key, const QList<LoopbackServer *> &servers)
    {
        m_settings.scheme = QStringLiteral("http");
        for (const LoopbackServer *server : servers)
            m_settings.hosts << QStringLiteral("127.0.0.1:%1").arg(server->port());
        // The id has to match the key id carried by the envelopes, since an unknown id is refused
        // as invalidSignature.
        m_settings.verificationKeys.insert(QStringLiteral("k1"), key.publicKeyBase64());
        // With no shipped default to be found here, a fallback configuration has to come from what
        // a test put into the store.
        m_settings.shippedConfigPath = QStringLiteral(":/no-shipped-default");
    }

    const BootstrapSettings &settings() const { return m_settings; }
    // Built anew on each call, but over the same preferences the resolver was given, so it can
    // seed values before start() and read back what the resolver saved.
    BootstrapConfigStore store() { return BootstrapConfigStore(stores.preferences, m_settings); }

    // Call this after the servers and preferences are set up. The coroutine runs until it first
    // has to wait, then control returns to the test; the rest happens in the event loop, and
    // outcome stays empty until the resolution has finished.
    void start()
    {
        m_resolver = std::make_unique<ClientOwningResolver>(m_settings, SignedConfigVerifier(m_settings.verificationKeys),
                                                            events, stores.preferences);
        // self is a parameter, not a capture: the coroutine frame keeps its own copy of
        // parameters, while captures would die with the temporary lambda at the end of this
        // statement and dangle after the first suspension.
        [](Resolution *self) -> QCoro::Task<void> {
            // A local of the coroutine, so it lives in the frame until the awaited resolve() is
            // done.
            const DomainFailedCallback onDomainFailed = [self](int index) { self->failedHosts << index; };
            QCoro::Task<BootstrapResolution> resolution = self->m_resolver->resolve(onDomainFailed, self->token);
            self->outcome = co_await std::move(resolution);
        }(this);
    }

    // Waits, in real time, until the resolver is idle in a pause between attempts.
    bool pausePending() const
    {
        static const QStringList failureEvents{QStringLiteral("bootstrap_retry"), QStringLiteral("bootstrap_config_invalid"),
                                               QStringLiteral("bootstrap_signature_invalid")};
        // All three conditions are needed. The last event must be a failure, since a newer event
        // means the resolver has moved on. An attempt number equal to attemptsPerHost means no
        // pause follows, as the next host is tried straight away. The single active timer shows
        // that the pause has been armed, so advancing the clock will count towards it.
        return !events.events.isEmpty() && failureEvents.contains(events.events.last().name)
            && events.events.last().value(QStringLiteral("attempt")).toInt() < BootstrapResolverPolicy::attemptsPerHost
            && clock.activeTimers() == 1;
    }

    // Lets the resolver run to its end, moving the clock through every pause.
    bool runToEnd()
    {
        // The bound turns a resolver that never finishes into a failure instead of an endless
        // loop. It leaves ample room: four hosts with two pauses each need only 8 rounds.
        for (int pauses = 0; pauses < 40; ++pauses) {
            // Gives up when neither an outcome nor a pause shows up in real time. A hanging host
            // ends here, because this loop moves the clock only in pauses and never lets a request
            // time out.
            if (!QTest::qWaitFor([&] { return outcome.has_value() || pausePending(); }))
                return false;
            if (outcome)
                return true;
            clock.advance(BootstrapResolverPolicy::pauseBetweenAttempts);
        }
        return false;
    }

    // Null while the resolution is still running and also when it ended in another way, so tests
    // check the pointer before reading through it. It points into outcome.
    const BootstrapResolved *resolved() const { return outcome ? std::get_if<BootstrapResolved>(&*outcome) : nullptr; }
    const BootstrapExhausted *exhausted() const { return outcome ? std::get_if<BootstrapExhausted>(&*outcome) : nullptr; }
    bool cancelled() const { return outcome && std::holds_alternative<BootstrapResolutionCancelled>(*outcome); }

    // Keeps the order in which the events were recorded, so a test can compare the whole sequence
    // of failures and not just their number.
    QStringList errorTypes(const QString &eventName) const
    {
        QStringList out;
        for (const auto &event : events.events) {
            if (event.name == eventName)
                out << event.value(QStringLiteral("error_type")).toString();
        }
        return out;
    }

    // The members up to failedHosts are declared before m_resolver, so the resolver is destroyed
    // first, while the clock, preferences and event sink still exist. Keep that order.
    test::FakeClock clock;
    test::ScopedStores stores;
    test::RecordingEventSink events;
    CancellationToken token;
    std::optional<BootstrapResolution> outcome;
    // Filled by the callback in start(), in the order in which the hosts were given up.
    QList<int> failedHosts;

private:
    BootstrapSettings m_settings;
    std::unique_ptr<BootstrapResolver> m_resolver;
};

// Ed25519 signatures are deterministic, so the same key and serial give the same bytes again. That
// lets a test compare the cached text with a freshly made envelope.
QByteArray envelopeBody(const test::Ed25519TestKey &key, qint64 serial)
{
    return test::signedEnvelope(key, test::validConfigDocument(serial)).toUtf8();
}

}

class BootstrapResolverTest : public QObject {
    Q_OBJECT
private:
    test::Ed25519TestKey m_key;

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so a key that could not be
    // made is not mistaken for a resolver failure.
    void initTestCase() { QVERIFY(m_key.isValid()); }

    void failsOverFromARefusingAndAHangingHostToOneThatAnswers()
    {
        LoopbackServer refusing;
        LoopbackServer hanging;
        LoopbackServer answering;
        // Stopping a server that already had a port leaves an address where nothing listens.
        refusing.stop();
        ScriptedResponse hang;
        hang.hang = true;
        hanging.setDefault(hang);
        answering.setDefault(ScriptedResponse::json(envelopeBody(m_key, 12)));
        Resolution run(m_key, {&refusing, &hanging, &answering});
        run.start();

        // Host 0: three refused attempts, 15 s apart.
        for (int retry = 1; retry <= 2; ++retry) {
            // The real wait comes before the clock step: a refused connection takes real time to
            // be reported, and advancing before the pause is armed would not shorten it.
            QTRY_VERIFY(run.pausePending());
            run.clock.advance(15s);
        }
        QTRY_COMPARE(run.failedHosts, QList<int>{0});
        // Host 1, straight after: every attempt times out after 10 s, with 15 s pauses.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // The request must have reached the server before the clock moves, which shows that
            // the attempt is under way and that the 10 s count against it.
            QTRY_COMPARE(hanging.count(kConfigPath), attempt);
            run.clock.advance(10s);
            // No pause follows the third time-out; the resolver goes straight on to host 2, so
            // waiting for one here would fail.
            if (attempt < 3) {
                QTRY_VERIFY(run.pausePending());
                run.clock.advance(15s);
            }
        }
        QTRY_VERIFY(run.outcome.has_value());

        QVERIFY(run.resolved());
        QCOMPARE(run.resolved()->hostIndex, 2);
        QCOMPARE(run.resolved()->config.configSerial, 12);
        QCOMPARE(run.failedHosts, (QList<int>{0, 1}));
        // Only the first two failures of a host are reported as retries. The third appears as
        // bootstrap_domain_failed, which gives two entries per host here and one per host below.
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_retry")),
                 (QStringList{"connectionRefused", "connectionRefused", "timeout", "timeout"}));
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_domain_failed")), (QStringList{"connectionRefused", "timeout"}));
        QCOMPARE(run.events.names().first(), QStringLiteral("bootstrap_started"));
        // Three attempts each on hosts 0 and 1, then one on host 2.
        QCOMPARE(run.events.count(QStringLiteral("bootstrap_domain_attempt")), 7);
        const auto *selected = run.events.last(QStringLiteral("bootstrap_domain_selected"));
        QVERIFY(selected);
        QCOMPARE(selected->keys(), (QStringList{"domain", "domain_index", "attempt", "duration_ms"}));
        QCOMPARE(selected->value(QStringLiteral("domain")).toString(), run.settings().hosts.at(2));
        QCOMPARE(selected->value(QStringLiteral("attempt")).toInt(), 1);
        QCOMPARE(selected->value(QStringLiteral("duration_ms")).toLongLong(), 90'000); // 2 x 15 s, then 3 x 10 s + 2 x 15 s

        const test::RecordedRequest &request = answering.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, kConfigPath);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Cache-Control"), QByteArray("no-cache"));

        BootstrapConfigStore store = run.store();
        QCOMPARE(store.lastSuccessfulIndex(), 2);
        QCOMPARE(store.highestAcceptedSerial(), 12);
        QCOMPARE(run.stores.preferences.getString(QLatin1String(BootstrapConfigStore::kCachedSignedConfigKey)),
                 QString::fromUtf8(envelopeBody(m_key, 12)));
    }

    void startsTheMirrorRingAtTheLastMirrorThatWorked()
    {
        LoopbackServer primary;
        LoopbackServer mirror1;
        LoopbackServer mirror2;
        LoopbackServer mirror3;
        primary.setDefault(ScriptedResponse::withStatus(503));
        mirror3.setDefault(ScriptedResponse::json(envelopeBody(m_key, 3)));
        Resolution run(m_key, {&primary, &mirror1, &mirror2, &mirror3});
        // The host name is stored with a trailing dot, and it must still be matched to host 3.
        run.stores.preferences.setString(QLatin1String(BootstrapConfigStore::kLastSuccessfulDomainKey),
                                         run.settings().hosts.at(3).toUpper() + QLatin1Char('.'));
        run.start();
        QVERIFY(run.runToEnd());

        QVERIFY(run.resolved());
        QCOMPARE(run.resolved()->hostIndex, 3);
        // The primary is tried first, with all its attempts, even though a mirror is remembered.
        // Only then does the ring start, at host 3, so mirrors 1 and 2 see no request.
        QCOMPARE(primary.count(kConfigPath), 3);
        QCOMPARE(mirror1.count(kConfigPath) + mirror2.count(kConfigPath), 0);
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_retry")), (QStringList{"http5xx", "http5xx"}));
        QCOMPARE(run.store().lastSuccessfulIndex(), 3);
    }

    void retriesSignatureAndValidationFailuresOnTheSameHost()
    {
        LoopbackServer forged;
        LoopbackServer genuine;
        test::EnvelopeParts wrongFormat;
        // The envelope is signed with the right key, so the format name alone makes it fail, and
        // it is reported as a signature failure.
        wrongFormat.format = QStringLiteral("zel-signed-config/2");
        forged.setDefault(ScriptedResponse::json(
            test::signedEnvelope(m_key, QJsonDocument(test::validConfigDocument()).toJson(), wrongFormat).toUtf8()));
        genuine.setDefault(ScriptedResponse::json(envelopeBody(m_key, 1)));
        Resolution run(m_key, {&forged, &genuine});
        run.start();

        QTRY_VERIFY(run.pausePending());
        QCOMPARE(forged.count(kConfigPath), 1);
        // One second short of the 15 s pause; the next step of 1 s completes it and releases the
        // second request.
        run.clock.advance(14s);
        QCOMPARE(forged.count(kConfigPath), 1); // still pausing
        run.clock.advance(1s);
        QTRY_COMPARE(forged.count(kConfigPath), 2);
        QVERIFY(run.runToEnd());

        QCOMPARE(forged.count(kConfigPath), 3);
        // Unlike transport errors, a signature failure is recorded under its own event for all
        // three attempts, the last one included, and adds no bootstrap_retry.
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_signature_invalid")),
                 (QStringList{"invalidSignature", "invalidSignature", "invalidSignature"}));
        QCOMPARE(run.events.count(QStringLiteral("bootstrap_retry")), 0);
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_domain_failed")), QStringList{"invalidSignature"});
        QVERIFY(run.resolved());
        QCOMPARE(run.resolved()->hostIndex, 1);
    }

    // With 40 as the highest accepted serial, 39 is refused on each of the three attempts. A
    // properly signed but older document does not get in, while 41 from the next host is accepted
    // and becomes the new highest serial.
    void refusesAReplayedSerial()
    {
        LoopbackServer replaying;
        LoopbackServer current;
        replaying.setDefault(ScriptedResponse::json(envelopeBody(m_key, 39)));
        current.setDefault(ScriptedResponse::json(envelopeBody(m_key, 41)));
        Resolution run(m_key, {&replaying, &current});
        run.stores.preferences.setInt(QLatin1String(BootstrapConfigStore::kHighestConfigSerialKey), 40);
        run.start();
        QVERIFY(run.runToEnd());

        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_config_invalid")),
                 (QStringList{"invalidConfig", "invalidConfig", "invalidConfig"}));
        QVERIFY(run.resolved());
        QCOMPARE(run.resolved()->config.configSerial, 41);
        QCOMPARE(run.store().highestAcceptedSerial(), 41);
    }

    // The serial check refuses only lower values: 40 against a stored 40 passes, so a host may
    // keep serving the same document.
    void anEqualSerialIsAccepted()
    {
        LoopbackServer host;
        LoopbackServer unused;
        host.setDefault(ScriptedResponse::json(envelopeBody(m_key, 40)));
        Resolution run(m_key, {&host, &unused});
        run.stores.preferences.setInt(QLatin1String(BootstrapConfigStore::kHighestConfigSerialKey), 40);
        run.start();
        QTRY_VERIFY(run.resolved());
        QCOMPARE(run.resolved()->hostIndex, 0);
        QCOMPARE(run.store().lastSuccessfulIndex(), std::nullopt); // the primary host is not remembered
    }

    void capsTheBodyWhileItStreams_data()
    {
        QTest::addColumn<int>("padding"); // bytes added to reach the wire size below
        QTest::addColumn<qsizetype>("wireSize");
        QTest::addColumn<qsizetype>("declaredLength");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive: 65536 bytes pass and one more is refused.
        QTest::newRow("exactly 65536 bytes") << 0 << qsizetype(65'536) << qsizetype(-1) << true;
        QTest::newRow("65537 bytes") << 0 << qsizetype(65'537) << qsizetype(-1) << false;
        // Announces 10 MB and stops after 70000 bytes: only a streaming cap can end this.
        QTest::newRow("endless body") << 0 << qsizetype(70'000) << qsizetype(10'000'000) << false;
    }
    void capsTheBodyWhileItStreams()
    {
        QFETCH(qsizetype, wireSize);
        QFETCH(qsizetype, declaredLength);
        QFETCH(bool, accepted);
        // wireSize covers the whole body, envelope included, so it must not be smaller than the
        // envelope itself.
        QByteArray body = envelopeBody(m_key, 1);
        // White space after the JSON keeps the envelope valid at any size.
        body.append(QByteArray(wireSize - body.size(), ' '));
        LoopbackServer host;
        LoopbackServer unused;
        ScriptedResponse response = ScriptedResponse::json(body);
        response.declaredLength = declaredLength;
        host.setDefault(response);
        Resolution run(m_key, {&host, &unused});
        run.start();

        // The clock never moves: no time-out can be the cause.
        QTRY_VERIFY(run.outcome.has_value() || run.pausePending());
        if (accepted) {
            QVERIFY(run.resolved());
            return;
        }
        // A body over the limit counts as an invalid configuration, not as a transport error. The
        // first refusal is enough, so the run is cancelled in the pause instead of going through
        // the other attempts.
        QCOMPARE(run.errorTypes(QStringLiteral("bootstrap_config_invalid")), QStringList{"invalidConfig"});
        run.token.cancel();
        QTRY_VERIFY(run.cancelled());
    }

    void classifiesEachFailedAttempt_data()
    {
        QTest::addColumn<ScriptedResponse>("response");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("errorType");
        ScriptedResponse dropped;
        dropped.drop = true;
        QTest::newRow("404") << ScriptedResponse::withStatus(404) << "bootstrap_retry" << "http4xx";
        // The body is far above the 65536 byte limit, yet the status decides the type: http5xx,
        // not invalidConfig.
        QTest::newRow("500 with a body") << ScriptedResponse::withStatus(500, QByteArray(200'000, 'x')) << "bootstrap_retry" << "http5xx";
        // A redirect that cannot be followed falls into the http4xx group.
        QTest::newRow("redirect without a target") << ScriptedResponse::withStatus(302) << "bootstrap_retry" << "http4xx";
        QTest::newRow("connection dropped") << dropped << "bootstrap_retry" << "noNetwork";
        // The byte 0xFF cannot occur in UTF-8, so decoding has to fail before the JSON is looked
        // at.
        QTest::newRow("body not utf-8") << ScriptedResponse::json("{\"a\":\"\xff\"}") << "bootstrap_config_invalid" << "malformedJson";
        QTest::newRow("body not json") << ScriptedResponse::json("<html></html>") << "bootstrap_config_invalid" << "malformedJson";
    }
    // Stopping at the first pause means exactly one failure has been recorded, so the list of
    // error types has a single entry.
    void classifiesEachFailedAttempt()
    {
        QFETCH(ScriptedResponse, response);
        QFETCH(QString, event);
        QFETCH(QString, errorType);
        LoopbackServer host;
        LoopbackServer unused;
        host.setDefault(response);
        Resolution run(m_key, {&host, &unused});
        run.start();
        QTRY_VERIFY(run.pausePending());
        QCOMPARE(run.events.events.last().name, event);
        QCOMPARE(run.errorTypes(event), QStringList{errorType});
        run.token.cancel();
        QTRY_VERIFY(run.cancelled());
    }

    // Calls the classifiers directly, which also covers DNS and TLS errors that the plain HTTP
    // loopback rows do not produce. An exception of a foreign type ends up as unknown.
    void mapsTransportErrors()
    {
        QCOMPARE(classifyNetworkError(QNetworkReply::HostNotFoundError), BootstrapFailureType::dns);
        QCOMPARE(classifyNetworkError(QNetworkReply::ConnectionRefusedError), BootstrapFailureType::connectionRefused);
        QCOMPARE(classifyNetworkError(QNetworkReply::SslHandshakeFailedError), BootstrapFailureType::tls);
        QCOMPARE(classifyNetworkError(QNetworkReply::TimeoutError), BootstrapFailureType::timeout);
        QCOMPARE(classifyNetworkError(QNetworkReply::TemporaryNetworkFailureError), BootstrapFailureType::noNetwork);
        QCOMPARE(classifyNetworkError(QNetworkReply::RemoteHostClosedError), BootstrapFailureType::noNetwork);
        QCOMPARE(classifyBootstrapFailure(std::make_exception_ptr(std::runtime_error("odd"))), BootstrapFailureType::unknown);
    }

    // The clock is not advanced after the cancel, so the pause cannot have run out by itself. The
    // resolver must drop its timer, record no further event and leave the second host alone.
    void cancellingDuringAPauseEndsTheResolutionAtOnce()
    {
        LoopbackServer refusing;
        LoopbackServer second;
        refusing.stop();
        Resolution run(m_key, {&refusing, &second});
        run.start();
        QTRY_VERIFY(run.pausePending());
        const qsizetype eventsBefore = run.events.events.size();
        run.token.cancel();
        QTRY_VERIFY(run.cancelled());
        QCOMPARE(run.events.events.size(), eventsBefore);
        QCOMPARE(run.clock.activeTimers(), 0);
        QCOMPARE(second.count(kConfigPath), 0);
    }

    void fallsBackToTheLocalConfigurationWhenEveryHostFails()
    {
        LoopbackServer first;
        LoopbackServer second;
        first.stop();
        second.setDefault(ScriptedResponse::withStatus(404));
        Resolution run(m_key, {&first, &second});
        // Saved before start() so that the store holds a signed configuration to fall back on.
        // Index 1 is the only mirror, so remembering it does not change the order 0, 1.
        run.store().saveSuccess(1, QString::fromUtf8(envelopeBody(m_key, 8)), 8);
        run.start();
        QVERIFY(run.runToEnd());

        QVERIFY(run.exhausted());
        QVERIFY(run.exhausted()->fallback);
        QCOMPARE(run.exhausted()->fallback->configSerial, 8);
        QCOMPARE(run.failedHosts, (QList<int>{0, 1}));
        const auto *exhausted = run.events.last(QStringLiteral("bootstrap_exhausted"));
        QVERIFY(exhausted);
        // Refused connections and 404 answers take no time on the fake clock, so only the pauses
        // count: 4 x 15 s.
        QCOMPARE(exhausted->value(QStringLiteral("duration_ms")).toLongLong(), 60'000); // 2 hosts x 2 pauses
        QCOMPARE(run.events.names().last(), QStringLiteral("bootstrap_exhausted"));
    }
};

// Provides the application object and event loop that the sockets and QTRY_ macros need, without a
// GUI. The .moc include after it is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BootstrapResolverTest)
#include "tst_bootstrap_resolver.moc"

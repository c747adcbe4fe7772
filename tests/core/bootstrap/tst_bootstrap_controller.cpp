/*
 * Drives the startup controller through its states and compares them as short texts. In most tests
 * a Fixture supplies a resolver and an installer that the test steers: start() leaves a resolution
 * pending, the test reports failed hosts or finishes it, and the event loop may have to run before
 * the controller shows the result. The last tests use the application's own factory with loopback
 * servers and signed configurations instead. The API configuration, the link port and the event
 * log are process-wide, so each has to be put back after use.
 */
#include "Ed25519TestKey.h"
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "RecordingEventSink.h"
#include "ScopedPreferences.h"
#include "SignedConfigFixture.h"
#include "base/PendingWaits.h"
#include "core/bootstrap/BootstrapConfigStore.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/network/ApiConfig.h"
#include "core/platform/ExternalLinkPort.h"

#include <BrandConfig.h>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Turns a state into text so that whole sequences can be compared as string lists. Whatever is not
// matched earlier is taken as an update error; a new alternative in the variant would make the
// final std::get throw.
QString describe(const BootstrapState &state)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (const auto *s = std::get_if<BootstrapResolving>(&state))
        return QStringLiteral("resolving(%1,%2)").arg(flag(s->canContinueOffline), flag(s->retrying));
    if (std::holds_alternative<BootstrapReady>(state))
        return QStringLiteral("ready");
    if (const auto *s = std::get_if<BootstrapFailed>(&state))
        return QStringLiteral("failed(%1)").arg(flag(s->canContinueOffline));
    if (const auto *s = std::get_if<BootstrapUpdateAvailable>(&state))
        return s->decision.kind == UpdateDecisionKind::mandatory ? QStringLiteral("update(mandatory)")
                                                                 : QStringLiteral("update(optional)");
    // QString::arg prints a floating-point number in its shortest form, so full progress reads
    // "updating(1)" and not "updating(1.0)".
    if (const auto *s = std::get_if<BootstrapUpdating>(&state))
        return QStringLiteral("updating(%1)").arg(s->progress);
    const auto &error = std::get<BootstrapUpdateError>(state);
    return QStringLiteral("updateError(%1)").arg(flag(error.required));
}

QString onBrandDomain(const QString &prefix) { return prefix + QString::fromUtf8(brand::kBrandDomain); }

// Overrides members of a valid document and parses it directly, without envelope or signature. The
// eu.api. base differs from the api. base of the unmodified document, so a test can tell which
// configuration was applied.
RemoteConfig config(const QString &minimum, const QString &latest, bool enabled, bool mandatory)
{
    QJsonObject document = test::withMember(test::validConfigDocument(), QStringLiteral("app.minimum_supported_version"), minimum);
    document = test::withMember(document, QStringLiteral("update.latest_version"), latest);
    document = test::withMember(document, QStringLiteral("update.enabled"), enabled);
    document = test::withMember(document, QStringLiteral("update.mandatory"), mandatory);
    document = test::withMember(document, QStringLiteral("api.base_url"), onBrandDomain(QStringLiteral("https://eu.api.")));
    return RemoteConfig::parse(document);
}

// Nothing to offer on two counts: updates are disabled, and the latest version equals the
// fixture's default installed version, 1.0.0.
RemoteConfig noUpdate() { return config(QStringLiteral("1.0.0"), QStringLiteral("1.0.0"), false, false); }

// A resolver the test finishes by hand; a cancelled token finishes it as cancelled, as
// the real one does.
class ScriptedResolution final : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    int ended = 0; // resolutions that have returned their outcome
    DomainFailedCallback onDomainFailed;
    // Empty until resolve() has been called, so tests may dereference it only after start().
    std::optional<CancellationToken> token;

    // The outcome is stored before the signal goes out, because the waiting resolution reads it as
    // soon as it resumes.
    void finish(BootstrapResolution outcome)
    {
        m_outcome = std::move(outcome);
        emit finished();
    }
    // Valid only after finish(); before that the optional is empty.
    BootstrapResolution outcome() const { return *m_outcome; }

signals:
    void finished();

private:
    std::optional<BootstrapResolution> m_outcome;
};

class ScriptedResolver final : public BootstrapResolver {
public:
    explicit ScriptedResolver(ScriptedResolution &script) : m_script(script) {}

    // Publishes the callback and the token in the script, then suspends until the test calls
    // finish(). A second call overwrites both, so after a retry the script holds those of the
    // newest attempt.
    QCoro::Task<BootstrapResolution> resolve(DomainFailedCallback onDomainFailed, CancellationToken token) override
    {
        // Held as a local so that nothing after the suspension goes through this; the resolver
        // itself may be gone by then.
        ScriptedResolution &script = m_script;
        ++script.calls;
        script.onDomainFailed = std::move(onDomainFailed);
        script.token = token;
        // Connected before the wait begins, with the script as context, so the connection ends
        // when the script is destroyed.
        QObject::connect(token.notifier(), &CancellationNotifier::cancelled, &script,
                         [&script] { script.finish(BootstrapResolutionCancelled{}); });
        // The script may go between its answer and this resuming: a fixture that goes
        // with a resolution pending cancels it as its controller goes, then drops the script.
        const QPointer<ScriptedResolution> alive(&script);
        co_await untilSignal(&script, &ScriptedResolution::finished);
        // The QPointer clears itself when the script is destroyed. Throwing here keeps the counter
        // and the outcome of a dead object untouched.
        if (!alive)
            throw TaskCancelled();
        ++script.ended;
        co_return script.outcome();
    }

private:
    ScriptedResolution &m_script;
};

class ScriptedInstaller final : public UpdateInstaller {
public:
    std::optional<UpdateInstallOutcome> outcome;  // nothing: throw
    std::function<void(const UpdateProgressCallback &)> beforeFinishing;
    QList<UpdateConfig> installs;

    // Never suspends, so beforeFinishing and the progress reports run before the returned task is
    // handed back. The exception is kept in the task and reaches whoever awaits it. The request is
    // recorded first, so a crashing install is counted too.
    QCoro::Task<UpdateInstallOutcome> install(UpdateConfig update, CancellationToken, UpdateProgressCallback onProgress) override
    {
        installs << update;
        if (beforeFinishing)
            beforeFinishing(onProgress);
        if (!outcome)
            throw std::runtime_error("installer crashed");
        co_return *outcome;
    }
};

// Records each address before answering, so opened also lists the links that were refused.
class RecordingLinkPort final : public ExternalLinkPort {
public:
    bool answer = true;
    QStringList opened;
    QCoro::Task<bool> openExternal(const QString &url) override
    {
        opened << url;
        co_return answer;
    }
};

// A controller over the scripted resolver and installer, with every state recorded.
struct Fixture {
    // The cached argument is what the cache loader returns, not what the resolver finds; without
    // it there is nothing local to continue with.
    Fixture(std::optional<RemoteConfig> cached = std::nullopt, QString installedVersion = QStringLiteral("1.0.0"))
        : cachedConfig(std::move(cached)), installed(std::move(installedVersion))
    {
        installer = std::make_shared<ScriptedInstaller>();
        BootstrapController::Dependencies dependencies;
        // The lambdas capture this, so a Fixture must stay where it was built. They read the
        // members when called, not when the controller is made.
        dependencies.resolverFactory = [this] { return std::make_unique<ScriptedResolver>(script); };
        dependencies.cacheLoader = [this] {
            ++cacheLoads;
            return cachedConfig;
        };
        // Shared with the controller, so a test can change the outcome between two installs.
        dependencies.installer = installer;
        dependencies.eventSink = &events;
        dependencies.versionLoader = [this] { return installed; };
        controller = std::make_unique<BootstrapController>(std::move(dependencies));
        // Records a state for each notification, repeated ones included; the initial state is not
        // recorded until something notifies.
        QObject::connect(controller.get(), &ChangeNotifier::changed, [this] { states << describe(controller->state()); });
    }

    QString state() const { return describe(controller->state()); }

    test::FakeClock clock;
    ScriptedResolution script;
    std::shared_ptr<ScriptedInstaller> installer;
    test::RecordingEventSink events;
    std::optional<RemoteConfig> cachedConfig;
    QString installed;
    int cacheLoads = 0;
    QStringList states;
    // Declared last so that it is destroyed first, while the script, the events and the clock that
    // it may still use exist.
    std::unique_ptr<BootstrapController> controller;
};

}

Q_DECLARE_METATYPE(zel::UpdateInstallOutcome)

class BootstrapControllerTest : public QObject {
    Q_OBJECT
private:
    test::Ed25519TestKey m_key;

private slots:
    void initTestCase() { QVERIFY(m_key.isValid()); }
    // Runs after each test function and data row. A base address left from one test would make
    // isResolved() true at the start of the next.
    void cleanup() { ApiConfig::resetForTesting(); }

    void aResolvedConfigurationAppliesItsApiBaseAndCompletes()
    {
        Fixture f;
        QCOMPARE(f.state(), QStringLiteral("resolving(false,false)"));
        f.controller->start();
        // A second start() must not launch a second resolution.
        f.controller->start();
        QCOMPARE(f.script.calls, 1);
        f.clock.advance(1500ms);
        // No address is applied while the resolution is pending.
        QVERIFY(!ApiConfig::isResolved());
        f.script.finish(BootstrapResolved{noUpdate(), 4});
        QTRY_COMPARE(f.state(), QStringLiteral("ready"));
        QCOMPARE(f.states, (QStringList{"resolving(false,false)", "ready"}));
        // The configured base gets /api/v1 appended.
        QCOMPARE(ApiConfig::remoteBaseUrl(), onBrandDomain(QStringLiteral("https://eu.api.")) + QStringLiteral("/api/v1"));
        QVERIFY(ApiConfig::isResolved());
        const auto *completed = f.events.last(QStringLiteral("bootstrap_completed"));
        QVERIFY(completed);
        // The order of the keys is checked as well. The duration follows the fake clock, hence
        // exactly 1500.
        QCOMPARE(completed->keys(), (QStringList{"duration_ms", "domain_index"}));
        QCOMPARE(completed->value(QStringLiteral("duration_ms")).toLongLong(), 1500);
        QCOMPARE(completed->value(QStringLiteral("domain_index")).toInt(), 4);
    }

    void aDisabledControllerIsReadyAtOnce()
    {
        // Only the enabled flag is set, so a disabled controller has to be ready without a
        // resolver, a loader or an event sink, and start() must not reach for them.
        BootstrapController::Dependencies dependencies;
        dependencies.enabled = false;
        BootstrapController controller(std::move(dependencies));
        QVERIFY(std::holds_alternative<BootstrapReady>(controller.state()));
        controller.start();
        QVERIFY(std::holds_alternative<BootstrapReady>(controller.state()));
    }

    void failedHostsShowConnectingThenOfferTheCachedConfiguration()
    {
        Fixture f(noUpdate());
        f.controller->start();
        f.script.onDomainFailed(0);
        // One failed host gives two changes: first the retrying flag, then, after the cache
        // lookup, the offer to continue offline.
        QCOMPARE(f.states, (QStringList{"resolving(false,false)", "resolving(false,true)", "resolving(true,true)"}));
        // A further failed host neither notifies again nor repeats the cache lookup.
        f.script.onDomainFailed(1);
        QCOMPARE(f.states.size(), 3);
        QCOMPARE(f.cacheLoads, 1);
        f.script.finish(BootstrapExhausted{noUpdate()});
        QTRY_COMPARE(f.state(), QStringLiteral("failed(true)"));
    }

    void withoutALocalConfigurationOfflineIsNeverOffered()
    {
        Fixture f;
        f.controller->start();
        f.script.onDomainFailed(0);
        QCOMPARE(f.state(), QStringLiteral("resolving(false,true)"));
        // Ignored, because no local configuration was found. The same holds after the search has
        // failed below.
        f.controller->continueOffline();
        QCOMPARE(f.state(), QStringLiteral("resolving(false,true)"));
        f.script.finish(BootstrapExhausted{});
        QTRY_COMPARE(f.state(), QStringLiteral("failed(false)"));
        f.controller->continueOffline();
        QCOMPARE(f.state(), QStringLiteral("failed(false)"));
        // An ignored request must not cancel the resolution's token either.
        QCOMPARE(f.script.token->isCancelled(), false);
    }

    void retryStartsAFreshAttemptAndKeepsTheCacheLookupDone()
    {
        Fixture f(noUpdate());
        f.controller->start();
        f.script.onDomainFailed(0);
        f.script.finish(BootstrapExhausted{noUpdate()});
        QTRY_COMPARE(f.state(), QStringLiteral("failed(true)"));
        // Retrying resets both flags and asks the resolver again.
        f.controller->retry();
        QCOMPARE(f.script.calls, 2);
        QCOMPARE(f.state(), QStringLiteral("resolving(false,false)"));
        // This is the second attempt's callback. The offline offer returns while the cache has
        // still been loaded only once, so the earlier lookup is reused.
        f.script.onDomainFailed(0);
        QCOMPARE(f.state(), QStringLiteral("resolving(true,true)"));
        QCOMPARE(f.cacheLoads, 1);
        f.script.finish(BootstrapResolved{noUpdate(), 0});
        QTRY_COMPARE(f.state(), QStringLiteral("ready"));
        f.controller->retry(); // ready is final
        QCOMPARE(f.script.calls, 2);
    }

    void continuingOfflineCancelsTheResolutionAndIgnoresItsLateResult()
    {
        Fixture f(noUpdate());
        f.controller->start();
        f.script.onDomainFailed(0);
        // Cleared so that only the changes caused by going offline are compared.
        f.states.clear();
        f.controller->continueOffline();
        QVERIFY(f.script.token->isCancelled());
        // Both changes happen inside the call: the offer is withdrawn first, then the cached
        // configuration makes the controller ready.
        QCOMPARE(f.states, (QStringList{"resolving(false,false)", "ready"}));
        QCOMPARE(ApiConfig::remoteBaseUrl(), onBrandDomain(QStringLiteral("https://eu.api.")) + QStringLiteral("/api/v1"));
        QVERIFY(ApiConfig::isResolved());
        // Going offline is not reported as a completed bootstrap.
        QCOMPARE(f.events.count(QStringLiteral("bootstrap_completed")), 0);
        QTRY_COMPARE(f.script.ended, 1); // the cancelled resolution ends; nothing may follow
        // Delivers anything still queued. If the cancelled result were acted on, a third state
        // would appear here.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.states.size(), 2);
    }

    void offlineOnlyAMandatoryUpdateIsShown_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("expected");
        QTest::newRow("optional") << false << "ready";
        QTest::newRow("mandatory") << true << "update(mandatory)";
    }
    void offlineOnlyAMandatoryUpdateIsShown()
    {
        QFETCH(bool, mandatory);
        QFETCH(QString, expected);
        // The installed version is the default 1.0.0, which meets the minimum but is older than
        // 2.0.0; whether the offer is shown offline depends on the mandatory flag alone.
        Fixture f(config(QStringLiteral("1.0.0"), QStringLiteral("2.0.0"), true, mandatory));
        f.controller->start();
        f.script.onDomainFailed(0);
        f.controller->continueOffline();
        QCOMPARE(f.state(), expected);
        if (mandatory) {
            const auto *required = f.events.last(QStringLiteral("bootstrap_update_required"));
            QVERIFY(required);
            // The event carries no domain index here, as the configuration came from the cache and
            // not from a host.
            QVERIFY(required->parameters.isEmpty());
        }
        // The optional offer is dropped silently, without an event.
        QCOMPARE(f.events.count(QStringLiteral("bootstrap_update_available")), 0);
        // The resolution that going offline cancelled returns before the fixture goes.
        QTRY_COMPARE(f.script.ended, f.script.calls);
    }

    void decidesAboutUpdatesOnTheResolvedConfiguration_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("event");
        // Falling below the minimum makes the update mandatory even with the flag off: 1.2.0 is
        // older than 1.3.0.
        QTest::newRow("below minimum") << "1.2.0" << "1.3.0" << false << "update(mandatory)" << "bootstrap_update_required";
        // A version equal to the minimum is still supported, so 1.3.0 is merely offered 1.4.0.
        QTest::newRow("optional") << "1.3.0" << "1.3.0" << false << "update(optional)" << "bootstrap_update_available";
        QTest::newRow("mandatory") << "1.3.0" << "1.3.0" << true << "update(mandatory)" << "bootstrap_update_required";
        // The build suffix does not count: 1.4.0+77 equals the latest version, and a mandatory
        // flag means nothing without a newer version.
        QTest::newRow("current") << "1.4.0+77" << "1.3.0" << true << "ready" << "bootstrap_completed";
        // Semantic versioning forbids the leading zero. A version that cannot be read must not
        // keep the user out.
        QTest::newRow("version unreadable") << "01.4.0" << "1.3.0" << true << "ready" << "bootstrap_completed";
    }
    void decidesAboutUpdatesOnTheResolvedConfiguration()
    {
        QFETCH(QString, installed);
        QFETCH(QString, minimum);
        QFETCH(bool, mandatory);
        QFETCH(QString, expected);
        QFETCH(QString, event);
        Fixture f(std::nullopt, installed);
        f.controller->start();
        f.script.finish(BootstrapResolved{config(minimum, QStringLiteral("1.4.0"), true, mandatory), 2});
        QTRY_COMPARE(f.state(), expected);
        const auto *emitted = f.events.last(event);
        QVERIFY(emitted);
        QCOMPARE(emitted->value(QStringLiteral("domain_index")).toInt(), 2);
        // The API address is applied only on becoming ready; while an offer is open, ApiConfig
        // stays unresolved.
        QCOMPARE(ApiConfig::isResolved(), expected == QLatin1String("ready"));
    }

    void installerOutcomesLeadToTheirStates_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<std::optional<UpdateInstallOutcome>>("outcome");
        QTest::addColumn<QString>("expected");
        using O = UpdateInstallOutcome;
        QTest::newRow("optional opened") << false << std::optional(O::openedExternally) << "ready";
        // Opening the download does not update the running program, so a mandatory offer stays in
        // place, whereas an optional one lets the start go on.
        QTest::newRow("mandatory opened") << true << std::optional(O::openedExternally) << "update(mandatory)";
        QTest::newRow("install failed") << false << std::optional(O::installFailed) << "updateError(false)";
        QTest::newRow("mandatory failed") << true << std::optional(O::installFailed) << "updateError(true)";
        // An empty outcome makes the installer throw, which has to end in the same state as a
        // reported failure.
        QTest::newRow("installer threw") << true << std::optional<O>() << "updateError(true)";
        // Cancelling returns to the offer rather than to an error.
        QTest::newRow("cancelled") << false << std::optional(O::cancelled) << "update(optional)";
    }
    void installerOutcomesLeadToTheirStates()
    {
        QFETCH(bool, mandatory);
        QFETCH(std::optional<UpdateInstallOutcome>, outcome);
        QFETCH(QString, expected);
        Fixture f(std::nullopt, QStringLiteral("1.3.0"));
        f.installer->outcome = outcome;
        f.controller->start();
        const RemoteConfig offered = config(QStringLiteral("1.3.0"), QStringLiteral("1.4.0"), true, mandatory);
        f.script.finish(BootstrapResolved{offered, 1});
        // The opening bracket matters: "update(" matches an offer but neither "updating(" nor
        // "updateError(".
        QTRY_VERIFY(f.state().startsWith(QLatin1String("update(")));
        f.states.clear();
        f.controller->startUpdate();
        // Progress 0 is shown as the first change, before the installer reports anything.
        QCOMPARE(f.states.first(), QStringLiteral("updating(0)"));
        QTRY_COMPARE(f.state(), expected);
        // The installer receives the update section of the resolved configuration unchanged, and
        // exactly once.
        QCOMPARE(f.installer->installs, QList<UpdateConfig>{offered.update});
    }

    void skipAndRetryFollowTheOffer()
    {
        Fixture mandatory(std::nullopt, QStringLiteral("1.3.0"));
        mandatory.installer->outcome = UpdateInstallOutcome::installFailed;
        mandatory.controller->start();
        mandatory.script.finish(BootstrapResolved{config(QStringLiteral("1.3.0"), QStringLiteral("1.4.0"), true, true), 1});
        QTRY_COMPARE(mandatory.state(), QStringLiteral("update(mandatory)"));
        // A mandatory update cannot be skipped, neither from the offer nor, below, from the error.
        mandatory.controller->skipUpdate();
        QCOMPARE(mandatory.state(), QStringLiteral("update(mandatory)"));
        mandatory.controller->startUpdate();
        QTRY_COMPARE(mandatory.state(), QStringLiteral("updateError(true)"));
        mandatory.controller->skipUpdate();
        QCOMPARE(mandatory.state(), QStringLiteral("updateError(true)"));
        mandatory.installer->outcome = UpdateInstallOutcome::openedExternally;
        // From an update error, retry() runs the installer again and not the host search, hence
        // two installs.
        mandatory.controller->retry();
        QTRY_COMPARE(mandatory.state(), QStringLiteral("update(mandatory)"));
        QCOMPARE(mandatory.installer->installs.size(), 2);

        Fixture optional(std::nullopt, QStringLiteral("1.3.0"));
        optional.installer->outcome = UpdateInstallOutcome::installFailed;
        optional.controller->start();
        optional.script.finish(BootstrapResolved{config(QStringLiteral("1.3.0"), QStringLiteral("1.4.0"), true, false), 1});
        QTRY_COMPARE(optional.state(), QStringLiteral("update(optional)"));
        optional.controller->startUpdate();
        QTRY_COMPARE(optional.state(), QStringLiteral("updateError(false)"));
        // A failed optional update may still be skipped, and that counts as a completed bootstrap
        // with its event.
        optional.controller->skipUpdate();
        QCOMPARE(optional.state(), QStringLiteral("ready"));
        QVERIFY(optional.events.last(QStringLiteral("bootstrap_completed")));
    }

    void progressChangesTheStateOnlyInSteps()
    {
        Fixture f(std::nullopt, QStringLiteral("1.3.0"));
        f.installer->outcome = UpdateInstallOutcome::openedExternally;
        QStringList duringInstall;
        BootstrapController *controller = f.controller.get();
        f.installer->beforeFinishing = [&](const UpdateProgressCallback &report) {
            // Starting from 0, the values 0.004 and 0.008 are too small a step, 0.012 is shown,
            // and 0.015 is only 0.003 further. Full progress is shown each time it is reported,
            // and 7.0 is limited to 1.
            for (double value : {0.004, 0.008, 0.012, 0.015, 1.0, 1.0, 7.0})
                report(value);
            controller->retry(); // nothing to retry while updating
            // Copied while still installing, so the state that follows the install is not in the
            // list.
            duringInstall = f.states;
        };
        f.controller->start();
        f.script.finish(BootstrapResolved{config(QStringLiteral("1.3.0"), QStringLiteral("1.4.0"), true, false), 1});
        QTRY_COMPARE(f.state(), QStringLiteral("update(optional)"));
        f.states.clear();
        f.controller->startUpdate();
        // No waiting is needed: the scripted installer runs to its end inside startUpdate().
        QCOMPARE(duringInstall, (QStringList{"updating(0)", "updating(0.012)", "updating(1)", "updating(1)", "updating(1)"}));
        QTRY_COMPARE(f.state(), QStringLiteral("ready"));
    }

    void aDisposedControllerIgnoresLateResults()
    {
        Fixture f(noUpdate());
        f.controller->start();
        f.controller->dispose();
        // Disposal cancels the pending resolution.
        QVERIFY(f.script.token->isCancelled());
        // The callback can still be called after disposal and must neither notify nor offer
        // anything.
        f.script.onDomainFailed(0);
        QTRY_COMPARE(f.script.ended, 1);
        QCoreApplication::sendPostedEvents();
        // Only the state announced by start() remains; neither the late failure nor the cancelled
        // outcome added one.
        QCOMPARE(f.states, QStringList{"resolving(false,false)"});
        f.controller.reset(); // a resumption after destruction must not touch it
        QCoreApplication::sendPostedEvents();
    }

    void theDesktopInstallerOnlyHandsHttpsLinksToTheBrowser()
    {
        RecordingLinkPort port;
        setExternalLinkPort(&port);
        IoUpdateInstaller installer;
        UpdateConfig update;
        update.downloadUrl = QUrl(QStringLiteral("https://downloads.example.com/zelvanta-2.0.dmg"));
        update.checksum = QString(64, QLatin1Char('b'));
        // QCoro::waitFor runs an event loop until the task has finished and returns its result.
        QCOMPARE(QCoro::waitFor(installer.install(update, CancellationToken(), {})), UpdateInstallOutcome::openedExternally);
        QCOMPARE(port.opened, QStringList{"https://downloads.example.com/zelvanta-2.0.dmg"});

        // If the link cannot be opened, the install counts as failed, although the port was asked.
        port.answer = false;
        QCOMPARE(QCoro::waitFor(installer.install(update, CancellationToken(), {})), UpdateInstallOutcome::installFailed);

        // With a token cancelled beforehand, the installer reports the cancellation without asking
        // the port.
        const CancellationToken cancelled;
        cancelled.cancel();
        QCOMPARE(QCoro::waitFor(installer.install(update, cancelled, {})), UpdateInstallOutcome::cancelled);

        // Only the scheme differs from the first address; plain http is refused before it reaches
        // the port.
        update.downloadUrl = QUrl(QStringLiteral("http://downloads.example.com/zelvanta-2.0.dmg"));
        QCOMPARE(QCoro::waitFor(installer.install(update, CancellationToken(), {})), UpdateInstallOutcome::installFailed);
        // Of the four installs, only the first two got as far as opening a link.
        QCOMPARE(port.opened.size(), 2);
        // The port is a local object, so the global pointer must not outlive this test.
        setExternalLinkPort(nullptr);
    }

    void unreachableHostsOfferTheCacheAndContinuingOfflineStopsTheSearch()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        test::RecordingEventSink recorded;
        BufferedBootstrapEventSink log([](const QString &) {});
        log.attach([&](const QString &name, const BootstrapEventParameters &parameters) { recorded.emitEvent(name, parameters); });
        setAppBootstrapEventLog(&log);
        test::LoopbackServer first;
        test::LoopbackServer second;
        // The ports stay known after stopping, but nothing listens on them, so each connection
        // attempt fails.
        first.stop();
        second.stop();
        BootstrapSettings settings{QStringLiteral("http"),
                                   {QStringLiteral("127.0.0.1:%1").arg(first.port()), QStringLiteral("127.0.0.1:%1").arg(second.port())},
                                   {{QStringLiteral("k1"), m_key.publicKeyBase64()}},
                                   QStringLiteral(":/no-shipped-default")};
        // Older than any installed version: offline, nothing stands in the way.
        const QJsonObject cached = test::withMember(
            test::withMember(test::validConfigDocument(6), QStringLiteral("app.minimum_supported_version"), QStringLiteral("0.0.1")),
            QStringLiteral("update.latest_version"), QStringLiteral("0.0.1"));
        // Seeds the preferences as an earlier success would have. The controller below is given
        // only the settings, so it has to find this configuration there.
        BootstrapConfigStore(stores.preferences, settings).saveSuccess(1, test::signedEnvelope(m_key, cached), 6);

        const auto controller = createAppBootstrapController(settings);
        QStringList states;
        connect(controller.get(), &ChangeNotifier::changed, [&] { states << describe(controller->state()); });
        controller->start();
        // Waits for each retry event before moving the clock, because advancing is of use only
        // once the 15 s pause has begun. Two pauses lead to the third attempt, whose failure gives
        // up on the first host.
        for (int pause = 1; pause <= 2; ++pause) {
            QTRY_COMPARE(recorded.count(QStringLiteral("bootstrap_retry")), pause);
            clock.advance(15s);
        }
        QTRY_COMPARE(describe(controller->state()), QStringLiteral("resolving(true,true)"));
        QCOMPARE(states, (QStringList{"resolving(false,false)", "resolving(false,true)", "resolving(true,true)"}));
        QTRY_COMPARE(recorded.count(QStringLiteral("bootstrap_retry")), 3); // pausing on the second host
        controller->continueOffline();
        QCOMPARE(describe(controller->state()), QStringLiteral("ready"));
        // Going offline must also drop the timer of the pause on the second host.
        QTRY_COMPARE(clock.activeTimers(), 0);
        // A search that was cancelled does not count as exhausted.
        QCOMPARE(recorded.count(QStringLiteral("bootstrap_exhausted")), 0);
        // The address comes from the cached document, whose api. base was left as the fixture has
        // it.
        QCOMPARE(ApiConfig::remoteBaseUrl(), onBrandDomain(QStringLiteral("https://api.")) + QStringLiteral("/api/v1"));
        setAppBootstrapEventLog(nullptr);
    }

    void aSignedOfferOpensTheDownloadAndCompletes()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        BufferedBootstrapEventSink log([](const QString &) {});
        setAppBootstrapEventLog(&log);
        RecordingLinkPort port;
        setExternalLinkPort(&port);
        // A minimum of 0.0.1 and a latest version of 999.0.0 keep the offer optional for any
        // ordinary version of the program, so the test need not change with releases.
        QJsonObject document = test::withMember(test::validConfigDocument(3), QStringLiteral("app.minimum_supported_version"), QStringLiteral("0.0.1"));
        document = test::withMember(document, QStringLiteral("update.latest_version"), QStringLiteral("999.0.0"));
        document = test::withMember(document, QStringLiteral("update.enabled"), true);
        test::LoopbackServer host;
        test::LoopbackServer unused;
        // Whatever is requested from this server, it answers with the signed envelope, so the
        // first host in the list settles the search.
        host.setDefault(test::ScriptedResponse::json(test::signedEnvelope(m_key, document).toUtf8()));
        const BootstrapSettings settings{QStringLiteral("http"),
                                         {QStringLiteral("127.0.0.1:%1").arg(host.port()), QStringLiteral("127.0.0.1:%1").arg(unused.port())},
                                         {{QStringLiteral("k1"), m_key.publicKeyBase64()}},
                                         QStringLiteral(":/no-shipped-default")};

        const auto controller = createAppBootstrapController(settings);
        controller->start();
        QTRY_COMPARE(describe(controller->state()), QStringLiteral("update(optional)"));
        // The recording port answers yes, which the installer reports as opened; for an optional
        // update that completes the start.
        controller->startUpdate();
        QTRY_COMPARE(describe(controller->state()), QStringLiteral("ready"));
        // The download address is the one in the fixture's document, as this test does not
        // override it.
        QCOMPARE(port.opened, QStringList{"https://downloads.example.com/zelvanta.dmg"});
        setExternalLinkPort(nullptr);
        setAppBootstrapEventLog(nullptr);
    }
};

// Creates a QCoreApplication without a GUI; the QTRY macros, the coroutines and the loopback
// connections all rely on its event loop.
QTEST_GUILESS_MAIN(BootstrapControllerTest)
#include "tst_bootstrap_controller.moc"

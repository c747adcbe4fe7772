/*
 * Tests of the gate that stands before the application while its configuration is resolved: the
 * splash, the connecting, failure and update screens, the choice of language and the handover to
 * the application. Most tests run a real controller against loopback servers, with signed
 * documents as answers and a fake clock for pauses and time-outs, then read the visible labels and
 * buttons of the gate. Real time carries the network traffic while the fake clock has to be pushed
 * on by hand, so the tests wait for a state through a helper that does both. The last tests use a
 * disabled controller or single widgets and need no server. Preferences are scoped to each run,
 * and the static API configuration is reset after it.
 */
#include "app/gate/AppBootstrap.h"
#include "app/gate/BootstrapGate.h"
#include "app/gate/BootstrapGateParts.h"
#include "app/gate/SplashScreen.h"
#include "core/bootstrap/BootstrapConfigStore.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/network/ApiConfig.h"
#include "core/theme/AppFonts.h"
#include "Ed25519TestKey.h"
#include "FakeClock.h"
#include "LoopbackServer.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "SignedConfigFixture.h"

#include <QLabel>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Starts from a valid document and overwrites the members that decide about updates. The update
// section is switched on in each case, so the two versions settle whether one is offered. With
// notes 2 the list is Note 1 and Note 2; with 0 it is empty.
QJsonObject document(const QString &minimum, const QString &latest, bool mandatory, int notes)
{
    QJsonArray releaseNotes;
    for (int i = 1; i <= notes; ++i)
        releaseNotes << QStringLiteral("Note %1").arg(i);
    QJsonObject doc = test::withMember(test::validConfigDocument(), QStringLiteral("app.minimum_supported_version"), minimum);
    doc = test::withMember(doc, QStringLiteral("update.latest_version"), latest);
    doc = test::withMember(doc, QStringLiteral("update.enabled"), true);
    doc = test::withMember(doc, QStringLiteral("update.mandatory"), mandatory);
    return test::withMember(doc, QStringLiteral("update.release_notes"), releaseNotes);
}

// A gate over the real controller resolving from loopback hosts, on the fake clock.
struct GateRun {
    // Preferences are filled before the controller and the gate are made, so both find the saved
    // language and the cached configuration in place. The controller starts after the window has
    // been given time to become active, since the tests check keyboard focus.
    GateRun(const test::Ed25519TestKey &key, const QList<test::LoopbackServer *> &hosts, const QString &savedLanguage,
            bool cached, QLocale platform = QLocale(QLocale::English))
    {
        settings.scheme = QStringLiteral("http");
        // Ports are read here once, so a server stopped or restarted later is still addressed by
        // the port it had at this point.
        for (const auto *server : hosts)
            settings.hosts << QStringLiteral("127.0.0.1:%1").arg(server->port());
        // The public half of the key that signs the test documents; without it their signatures
        // could not be verified.
        settings.verificationKeys.insert(QStringLiteral("k1"), key.publicKeyBase64());
        settings.shippedConfigPath = QStringLiteral(":/no-shipped-default");
        if (!savedLanguage.isEmpty())
            stores.preferences.setString(QStringLiteral("settings.language_code"), savedLanguage);
        // Saves a signed document as an earlier successful run would have left it. This is what
        // makes continuing offline possible when the hosts fail.
        if (cached) {
            const QJsonObject doc = document(QStringLiteral("0.0.1"), QStringLiteral("0.0.1"), false, 0);
            BootstrapConfigStore(stores.preferences, settings).saveSuccess(0, test::signedEnvelope(key, doc), 1);
        }
        controller = createAppBootstrapController(settings);
        gate = std::make_unique<BootstrapGate>(*controller, true, platform);
        gate->resize(800, 600);
        gate->show();
        gate->activateWindow();
        active = QTest::qWaitForWindowActive(gate.get());
        controller->start();
        QCoreApplication::processEvents();
    }
    ~GateRun()
    {
        // The gate was built on a reference to the controller, so it goes first. The API
        // configuration is static and would otherwise carry this run's result into the next test.
        gate.reset();
        controller.reset();
        ApiConfig::resetForTesting();
    }

    // Moves the clock through pauses and time-outs until the condition holds.
    bool advanceUntil(const std::function<bool()> &condition)
    {
        // Each round waits up to 50 ms of real time for the loopback traffic, then jumps 5 s on
        // the fake clock if a timer is pending. 80 rounds give at most about 4 s of waiting and
        // 400 s of fake time before it gives up and returns false.
        for (int i = 0; i < 80; ++i) {
            if (QTest::qWaitFor(condition, 50))
                return true;
            if (clock.activeTimers() > 0)
                clock.advance(5s);
        }
        return false;
    }

    QList<GateButton *> buttons() const
    {
        // Hidden buttons are left out, so the list is what the user can press now. Callers take
        // the first as the main action, which relies on the order of the widget tree.
        QList<GateButton *> visible;
        for (GateButton *button : gate->findChildren<GateButton *>())
            if (button->isVisible())
                visible << button;
        return visible;
    }
    QStringList labels() const
    {
        QStringList out;
        for (const GateButton *button : buttons())
            out << button->text();
        return out;
    }
    QString text(const char *name) const
    {
        // Returns an empty string both when no such label is visible and when the visible one has
        // no text, so callers can wait for either to change.
        for (QLabel *label : gate->findChildren<QLabel *>(QString::fromLatin1(name)))
            if (label->isVisible())
                return label->text();
        return {};
    }
    // A failed check returns from this helper alone; the test is marked as failed but runs on.
    void screenshot(const QString &name) { QVERIFY(zel::test::writeScreenshot(gate->grab(), name + QStringLiteral(".png"))); }

    // The clock and the stores are declared first, so they exist before the controller and the
    // gate and are destroyed after them.
    test::FakeClock clock;
    test::ScopedStores stores;
    BootstrapSettings settings;
    std::unique_ptr<BootstrapController> controller;
    std::unique_ptr<BootstrapGate> gate;
    bool active = false;
};

}

class BootstrapGateTest : public QObject {
    Q_OBJECT
private:
    // One key signs the documents of all tests here, and its public half is handed to each run.
    test::Ed25519TestKey m_key;

private slots:
    void initTestCase()
    {
        QVERIFY(m_key.isValid());
        registerAppFonts();
    }

    void aFailingHostShowsConnectingThenContinueOffline_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("connecting");
        QTest::addColumn<QString>("offline");
        QTest::newRow("en") << "en" << "Connecting…" << "Continue offline";
        QTest::newRow("fa") << "fa" << "در حال اتصال…" << "ادامه به صورت آفلاین";
    }

    void aFailingHostShowsConnectingThenContinueOffline()
    {
        QFETCH(QString, language);
        QFETCH(QString, connecting);
        QFETCH(QString, offline);
        test::LoopbackServer refused;
        // A stopped server refuses at once, while the hanging one below accepts and does not
        // answer, so that attempt ends by a time-out on the fake clock. Together they keep the
        // gate busy long enough to show that it is connecting.
        refused.stop();
        test::LoopbackServer hanging;
        test::ScriptedResponse hang;
        hang.hang = true;
        hanging.setDefault(hang);
        GateRun run(m_key, {&refused, &hanging}, language, true);
        // The saved language is read after the gate has appeared, so this waits for the switch
        // before anything that depends on the language is compared.
        QTRY_COMPARE(run.gate->languageCode(), language);
        QCOMPARE(run.gate->layoutDirection(), language == u"fa" ? Qt::RightToLeft : Qt::LeftToRight);
        // The first attempts: the plain splash.
        QVERIFY(run.labels().isEmpty());
        QVERIFY(run.text("bootstrapGateStatus").isEmpty());

        QVERIFY(run.advanceUntil([&] { return !run.text("bootstrapGateStatus").isEmpty(); }));
        QCOMPARE(run.text("bootstrapGateStatus"), connecting);
        QCOMPARE(run.labels(), QStringList{offline});
        QVERIFY(run.buttons().first()->hasFocus());
        run.screenshot(QStringLiteral("gate-connecting-") + language);

        // Space presses the focused button. The controller must be ready straight afterwards,
        // without waiting for the hosts still being tried, because the cached configuration is
        // used.
        QTest::keyClick(run.buttons().first(), Qt::Key_Space);
        QVERIFY(std::holds_alternative<BootstrapReady>(run.controller->state()));
        QTRY_VERIFY(run.buttons().isEmpty());
    }

    // Continuing offline is offered only with a cached configuration; with nothing cached,
    // retrying is the one way on.
    void everyHostFailingOffersRetryFirstAndFocused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en, cached") << "en" << true << QStringList{"Retry", "Continue offline"};
        QTest::newRow("en, nothing cached") << "en" << false << QStringList{"Retry"};
        QTest::newRow("fa, cached") << "fa" << true << QStringList{"تلاش دوباره", "ادامه به صورت آفلاین"};
    }

    void everyHostFailingOffersRetryFirstAndFocused()
    {
        QFETCH(QString, language);
        QFETCH(bool, cached);
        QFETCH(QStringList, labels);
        test::LoopbackServer first;
        test::LoopbackServer second;
        first.stop();
        second.stop();
        GateRun run(m_key, {&first, &second}, language, cached);
        QVERIFY(run.advanceUntil([&] { return std::holds_alternative<BootstrapFailed>(run.controller->state()); }));
        QTRY_COMPARE(run.labels(), labels);
        QCOMPARE(run.text("bootstrapGateTitle"),
                 language == u"fa" ? QStringLiteral("اتصال به ZELVANTA ممکن نیست") : QStringLiteral("Can't reach ZELVANTA"));
        QVERIFY(run.buttons().first()->hasFocus());
        run.screenshot(QStringLiteral("gate-failed-%1%2").arg(language, cached ? "-cached" : ""));

        // The arrows move between the buttons; Enter on Retry resolves again.
        if (labels.size() == 2) {
            // The Persian layout is mirrored, so the second button lies to the left of the first
            // and the keys swap. The second press brings the focus back to the first button, where
            // the comparison below expects it in all rows.
            QTest::keyClick(QApplication::focusWidget(), language == u"fa" ? Qt::Key_Left : Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), run.buttons().at(1));
            QTest::keyClick(QApplication::focusWidget(), language == u"fa" ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(QApplication::focusWidget(), run.buttons().first());
        // The run still holds the port it read at the start, so the retry succeeds only if the
        // server listens on that same port again. It has to answer before Enter is pressed.
        first.start();
        first.setDefault(test::ScriptedResponse::json(
            test::signedEnvelope(m_key, document(QStringLiteral("0.0.1"), QStringLiteral("0.0.1"), false, 0)).toUtf8()));
        // This is the Enter key of the number pad, which Qt reports apart from Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(run.advanceUntil([&] { return std::holds_alternative<BootstrapReady>(run.controller->state()); }));
    }

    void anUpdateOfferShowsItsNotesAndLaterOnlyWhenOptional_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("optional, en") << "en" << false << "Update available" << QStringList{"Update", "Later"};
        QTest::newRow("mandatory, en") << "en" << true << "Update required" << QStringList{"Update"};
        QTest::newRow("optional, fa") << "fa" << false << "نسخه جدید موجود است" << QStringList{"به‌روزرسانی", "بعداً"};
    }

    void anUpdateOfferShowsItsNotesAndLaterOnlyWhenOptional()
    {
        QFETCH(QString, language);
        QFETCH(bool, mandatory);
        QFETCH(QString, title);
        QFETCH(QStringList, labels);
        test::LoopbackServer host;
        test::LoopbackServer mirror;
        // The document's own mandatory flag stays false in both cases. The update becomes required
        // through the minimum version: 9.0.0 is above the running version, 0.0.1 is not.
        host.setDefault(test::ScriptedResponse::json(
            test::signedEnvelope(m_key, document(mandatory ? QStringLiteral("9.0.0") : QStringLiteral("0.0.1"),
                                                 QStringLiteral("9.0.0"), false, 9))
                .toUtf8()));
        GateRun run(m_key, {&host, &mirror}, language, false);
        QVERIFY(run.advanceUntil(
            [&] { return std::holds_alternative<BootstrapUpdateAvailable>(run.controller->state()); }));
        QTRY_COMPARE(run.labels(), labels);
        QCOMPARE(run.text("bootstrapGateTitle"), title);
        QCOMPARE(run.text("bootstrapGateSubtitle"),
                 (language == u"fa" ? QStringLiteral("نسخه ") : QStringLiteral("Version ")) + QStringLiteral("9.0.0"));
        // Nine notes were sent: the gate shows the first six, one to a line, and marks the cut
        // with an ellipsis after the sixth.
        QCOMPARE(run.text("bootstrapGateBody"),
                 QStringLiteral("Note 1\nNote 2\nNote 3\nNote 4\nNote 5\nNote 6…"));
        QVERIFY(run.buttons().first()->hasFocus());
        run.screenshot(QStringLiteral("gate-update-%1-%2").arg(mandatory ? "mandatory" : "optional", language));
    }

    // German is not a language of the gate, so it falls back to Persian, as does a saved value it
    // cannot use. In the middle row the two sources disagree, which shows the saved language
    // replacing that of the desktop.
    void theGateSpeaksTheDesktopLanguageUntilTheSavedOneIsRead_data()
    {
        QTest::addColumn<QLocale>("platform");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("settled");
        QTest::newRow("German desktop, nothing saved") << QLocale(QLocale::German) << "" << "fa" << "fa";
        QTest::newRow("English desktop, Persian saved") << QLocale(QLocale::English) << "fa" << "en" << "fa";
        QTest::newRow("Persian desktop, unusable value") << QLocale(QLocale::Persian) << "de" << "fa" << "fa";
    }

    void theGateSpeaksTheDesktopLanguageUntilTheSavedOneIsRead()
    {
        QFETCH(QLocale, platform);
        QFETCH(QString, saved);
        QFETCH(QString, first);
        QFETCH(QString, settled);
        test::ScopedStores stores;
        if (!saved.isEmpty())
            stores.preferences.setString(QStringLiteral("settings.language_code"), saved);
        BootstrapController::Dependencies dependencies;
        // Resolution is disabled and the controller is not started, so the language is the sole
        // thing that changes here.
        dependencies.enabled = false;
        BootstrapController controller(std::move(dependencies));
        BootstrapGate gate(controller, true, platform);
        // Read before the event loop has run, while the saved value is not yet applied; the next
        // line lets the loop turn until it is.
        QCOMPARE(gate.languageCode(), first);
        QTRY_COMPARE(gate.languageCode(), settled);
        QCOMPARE(gate.layoutDirection(), settled == u"fa" ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void progressReadsAsWholePercent()
    {
        // 0.426 is 42.6 %, which rounds to 43. Values outside the range are brought into it: not a
        // number becomes 0 and 1.7 becomes 1.
        GateProgressBar bar(0.426, QStringLiteral("Downloading update…"));
        QCOMPARE(bar.accessibleDescription(), QStringLiteral("43%"));
        QCOMPARE(bar.accessibleName(), QStringLiteral("Downloading update…"));
        QCOMPARE(GateProgressBar(std::nan(""), QString()).value(), 0.0);
        QCOMPARE(GateProgressBar(1.7, QString()).value(), 1.0);
    }

    void withReducedMotionTheSplashShowsItsLastFrameAtOnce()
    {
        SplashScreen still(true);
        // Both values are read straight after construction, before any animation step could run,
        // so 1 and 0 are the starting points with and without reduced motion.
        QCOMPARE(still.progress(), 1.0);
        SplashScreen moving(false);
        QCOMPARE(moving.progress(), 0.0);
        still.resize(600, 400);
        QVERIFY(zel::test::writeScreenshot(still.grab(), QStringLiteral("splash-final.png")));
    }

    // The wiring starts at the first ready state; the gate stays until it has finished
    // and 1.7 s have passed since that state.
    void theApplicationReplacesTheGateAfterTheWiringAndTheMinimumTime_data()
    {
        // The application appears at the later of two moments, the end of the wiring and 1700 ms:
        // 500 ms of wiring gives 1700, 5000 ms gives 5000.
        QTest::addColumn<int>("wiringMs");
        QTest::addColumn<int>("shownAtMs");
        QTest::newRow("quick wiring waits for the floor") << 500 << 1700;
        QTest::newRow("slow wiring shows at once after") << 5000 << 5000;
    }

    void theApplicationReplacesTheGateAfterTheWiringAndTheMinimumTime()
    {
        QFETCH(int, wiringMs);
        QFETCH(int, shownAtMs);
        test::FakeClock clock;
        test::ScopedStores stores;
        int wirings = 0;
        int splashEnds = 0;
        AppBootstrap::Options options;
        options.createController = [] {
            BootstrapController::Dependencies dependencies;
            dependencies.enabled = false;
            return std::make_unique<BootstrapController>(std::move(dependencies));
        };
        // The captures are used up before the coroutine suspends. Once suspended, it would reach
        // them through the lambda object, which would then have to be alive still.
        options.bootstrap = [&wirings, wiringMs]() -> QCoro::Task<void> {
            ++wirings;
            QCoro::Task<void> wait = delay(std::chrono::milliseconds(wiringMs));
            co_await std::move(wait);
        };
        options.createApplication = [] { return new QLabel(QStringLiteral("app")); };
        options.onSplashEnd = [&splashEnds] { ++splashEnds; };
        options.reducedMotion = true;
        AppBootstrap bootstrap(std::move(options));
        bootstrap.show();
        // The disabled controller reaches its ready state during show, so the wiring has begun
        // before the clock moves, and both times count from the same zero.
        QCOMPARE(wirings, 1);
        // Stops 1 ms short, at 1699 or 4999 ms. Posted events are then delivered, so that an
        // application created too early would be seen.
        clock.advance(std::chrono::milliseconds(shownAtMs - 1));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!bootstrap.application());
        QVERIFY(clock.activeTimersDueWithin(1ms) > 0); // what holds it back ends in 1 ms
        clock.advance(1ms);
        QTRY_VERIFY(bootstrap.application());
        // The splash ends once and the ready state has not started a second wiring. The gate is
        // waited for separately, since it may outlast the application's appearance.
        QCOMPARE(splashEnds, 1);
        QCOMPARE(wirings, 1);
        QTRY_VERIFY(!bootstrap.gate());
    }
};

QTEST_MAIN(BootstrapGateTest)
#include "tst_bootstrap_gate.moc"

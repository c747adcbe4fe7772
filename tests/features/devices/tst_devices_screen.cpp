/*
 * Shows the devices page in a real window over a loopback server and works it by clicks and keys,
 * from the list through the confirmation to the DELETE that reaches the server. A test queues the
 * server's answers, calls open(), which builds the page and waits for its first load, and then
 * finds widgets by object name. Rows that a rebuilt list replaced stay among the children until
 * their deferred deletion runs, so the fixture's lookups of rows and sign-out buttons flush those
 * deletions first. Repository, active profile and layout direction are process-wide and are put
 * back when a test is done.
 */
#include "FakeClock.h"
#include "LoopbackApi.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "ScriptedProfiles.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/widgets/pin/ProfilePinPad.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/devices/controllers/DevicesController.h"
#include "features/devices/data/DeviceRepository.h"
#include "features/devices/screens/DevicesScreen.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <set>

using namespace zel;
using namespace zel::test;

namespace {

// Three rows for three cases: the current device with an address, another device that can be
// signed out, and one with neither id nor name.
const QByteArray kDevices =
    R"({"data":null,"items":[{"id":1,"device_id":"mac","device_name":"Studio Mac","platform":"macos","ip_address":"10.0.0.2","is_current":true,"last_active_at":"2026-01-14T09:00:00Z"},)"
    R"({"id":2,"device_id":"phone","device_name":"Phone of Sara","platform":"android","last_active_at":"2026-01-10T09:00:00Z"},)"
    R"({"device_id":"old","platform":"web"}]})";

// The device list on loopback and a window in a language showing the page.
struct DevicesFixture {
    // First, so that the language is in force before the members after it and the page are made;
    // api likewise comes before the repository that uses its client.
    ScopedLanguage language;
    FakeClock clock;
    LoopbackApi api;
    RemoteDeviceRepository repository{api.client};
    QWidget window;
    DevicesScreen *screen = nullptr;

    explicit DevicesFixture(const QString &code = QStringLiteral("en"), bool withRepository = true) : language(code)
    {
        // The direction is set before the page is built, since the screenshot test expects the
        // page to have it from the start.
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        if (withRepository)
            setAppDeviceRepository(&repository);
        window.resize(640, 560);
        DpadTraversalPolicy::install(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~DevicesFixture()
    {
        // The page goes first, while the repository and server its controller uses still exist.
        // Deleting it also takes it out of the window's children, so the window does not delete it
        // a second time.
        delete screen;
        setAppDeviceRepository(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Answers have to be queued before this call, because building the page starts the load. A
    // QVERIFY that fails in here leaves only open(), not the test that called it.
    void open()
    {
        screen = new DevicesScreen(std::nullopt, &window);
        screen->resize(window.size());
        screen->show();
        QVERIFY(QTest::qWaitFor([&] { return !screen->controller()->loading(); }));
        // Lets the page rebuild its rows for the loaded list, then drops the rows that were
        // replaced.
        QCoreApplication::processEvents();
        settle();
    }
    QAbstractButton *signOut(int id) const
    {
        // Without this the lookup could find the button of a replaced row, which still has the
        // same object name.
        settle();
        return screen->findChild<QAbstractButton *>(QStringLiteral("device-sign-out-%1").arg(id));
    }
    // A rebuilt list goes with the next deferred deletion.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int tiles() const
    {
        settle();
        return int(screen->findChildren<GlassListTile *>().size());
    }
    // Null while no dialog is open, which the tests use to wait both for its appearance and for
    // its end.
    GlassDialog *dialog() const { return window.findChild<GlassDialog *>(); }
};

}


class DevicesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void listsDevicesAndSignsOut_data()
    {
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<bool>("removed");
        QTest::newRow("signed out") << 204 << true;
        QTest::newRow("server error") << 500 << false;
    }
    void listsDevicesAndSignsOut()
    {
        QFETCH(int, deleteStatus);
        QFETCH(bool, removed);
        DevicesFixture f;
        f.api.server.enqueue("/devices", ScriptedResponse::json(kDevices));
        f.api.server.enqueue("/devices/2", ScriptedResponse::withStatus(deleteStatus));
        f.open();

        QCOMPARE(f.tiles(), 3);
        QVERIFY(f.screen->findChild<QWidget *>("device-current"));
        // The device in use right now offers no sign-out.
        QVERIFY(!f.signOut(1));
        QVERIFY(f.signOut(2));
        // The id-less device cannot be signed out: no button, and nothing could send
        // DELETE "/devices/".
        QCOMPARE(f.screen->findChildren<QAbstractButton *>(QRegularExpression("^device-sign-out-")).size(), 1);
        QCOMPARE(f.screen->findChild<GlassListTile *>("device-old")->title(), QStringLiteral("Unknown device"));
        // The parts that are present are joined with bullets, and 2026-01-14T09:00:00Z is shown as
        // a date without the time.
        QCOMPARE(f.screen->findChild<GlassListTile *>("device-mac")->subtitle(), QStringLiteral("macos • 10.0.0.2 • Jan 14, 2026"));

        // Keys alone: focus the button, select, confirm.
        f.signOut(2)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.signOut(2), Qt::Key_Return);
        QTRY_VERIFY(f.dialog());
        // The first button cancels and the last confirms; the tests pick them by that position.
        QCOMPARE(f.dialog()->actionButtons().size(), 2);
        f.dialog()->actionButtons().last()->click();
        QTRY_COMPARE(f.api.server.count("/devices/2"), 1);
        // The request is counted before its answer has been handled, so the end of the revoke is
        // waited for separately.
        QTRY_VERIFY(!f.screen->controller()->isRevoking(2));
        QCOMPARE(f.api.server.requests().last().method, QByteArray("DELETE"));
        QTRY_COMPARE(f.tiles(), removed ? 2 : 3);
        // Only a refused sign-out raises a toast: with 500 the three rows stay and the toast tells
        // why nothing changed.
        QCOMPARE(GlassToast::current(f.screen) != nullptr, !removed);
    }

    void cancellingSendsNothing()
    {
        DevicesFixture f;
        f.api.server.enqueue("/devices", ScriptedResponse::json(kDevices));
        f.open();
        f.signOut(2)->click();
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().first()->click();
        QTRY_VERIFY(!f.dialog());
        QCOMPARE(f.api.server.count("/devices/2"), 0);
    }

    // On a kids profile signing a device out asks for the exit PIN first; a wrong one
    // sends nothing.
    void aKidsProfileSignsOutOnlyWithThePin_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("deletes");
        QTest::newRow("wrong PIN") << "0000" << 0;
        QTest::newRow("right PIN") << "1234" << 1;
    }
    void aKidsProfileSignsOutOnlyWithThePin()
    {
        QFETCH(QString, digits);
        QFETCH(int, deletes);
        // Stores, profiles and the notifier are locals of the test but are reached through
        // process-wide pointers, so they are declared outside the inner block and outlive the page
        // in it.
        ScopedStores stores;
        ScriptedProfiles profiles;
        setAppProfileRepository(&profiles);
        ValueNotifier<QString> active(QStringLiteral("p3"));
        setActiveProfileIdNotifier(&active);
        setProfileSwitchPin(QStringLiteral("1234"));
        {
            // The inner block ends the page before the profile pointers are cleared below, so the
            // page never runs without them.
            DevicesFixture f;
            f.api.server.enqueue("/devices", ScriptedResponse::json(kDevices));
            f.api.server.enqueue("/devices/2", ScriptedResponse::withStatus(204));
            f.open();
            f.signOut(2)->click();
            // Looked up afresh at each use, since the pad disappears during the test. No overlay
            // host, or one with nothing on top, gives null.
            const auto pad = [&f]() -> ProfilePinPad * {
                GlassOverlayHost *host = GlassOverlayHost::existing(&f.window);
                return host && host->top() ? host->top()->findChild<ProfilePinPad *>() : nullptr;
            };
            QTRY_VERIFY(pad());
            // The PIN comes before the confirmation, so the two are not open together.
            QVERIFY(!f.dialog());
            // Types on the pad's own buttons, found by prefix and digit; "1234" makes four clicks.
            for (const QChar digit : digits)
                pad()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::digitNamePrefix) + digit)->click();
            // Moves the fake clock two seconds in one step, so nothing here waits in real time.
            f.clock.advance(std::chrono::seconds(2));
            // The right PIN does not sign out by itself: the usual confirmation still follows, and
            // only its last button sends the DELETE.
            if (deletes) {
                QTRY_VERIFY(f.dialog());
                f.dialog()->actionButtons().last()->click();
                QTRY_COMPARE(f.api.server.count("/devices/2"), 1);
            } else {
                // A wrong PIN leaves the pad open, so it has to be cancelled; no confirmation may
                // appear after that.
                pad()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::cancelName))->click();
                QTRY_VERIFY(!pad());
                QVERIFY(!f.dialog());
                QCOMPARE(f.api.server.count("/devices/2"), 0);
            }
        }
        setActiveProfileIdNotifier(nullptr);
        setAppProfileRepository(nullptr);
    }

    void showsItsStates_data()
    {
        QTest::addColumn<bool>("withRepository");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("title");
        // Without a repository the page does not ask the server, so the answer in this row is only
        // a filler for the column.
        QTest::newRow("no service") << false << ScriptedResponse() << "Devices need the live backend";
        QTest::newRow("failed") << true << ScriptedResponse::withStatus(500) << "Something went wrong";
        QTest::newRow("empty") << true << ScriptedResponse::json(R"({"data":[]})") << "No active devices";
    }
    void showsItsStates()
    {
        QFETCH(bool, withRepository);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, title);
        DevicesFixture f(QStringLiteral("en"), withRepository);
        f.api.server.enqueue("/devices", answer);
        f.open();
        auto *panel = f.screen->findChild<StatePanel *>();
        QVERIFY(panel);
        bool titled = false;
        // The panel holds more labels than its title, so one match among them is enough.
        for (auto *label : panel->findChildren<GlassLabel *>())
            titled = titled || label->text() == title;
        QVERIFY(titled);
        if (title == "Something went wrong") {
            // The first answer was used by the failed load; the retry needs one of its own before
            // the key is pressed.
            f.api.server.enqueue("/devices", ScriptedResponse::json(kDevices));
            panel->column()->retryButton()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(panel->column()->retryButton(), Qt::Key_Return);
            QTRY_COMPARE(f.tiles(), 3);
        }
    }

    // Each platform the service names has an icon of its own; any other, or none, the
    // generic one.
    void eachPlatformShowsItsOwnIcon_data() { addLanguageRows(); }
    void eachPlatformShowsItsOwnIcon()
    {
        QFETCH(QString, language);
        // The first six have icons of their own. "tizen" is unknown, and "IOS" differs from a
        // known name only by case.
        const QStringList platforms{"ios", "android", "macos", "windows", "linux", "web", "tizen", "IOS"};
        QJsonArray devices;
        // The platform doubles as device_id, so that a row can be found as "device-" and its
        // platform. No id is given, which is enough to list a device.
        for (const QString &platform : platforms)
            devices.append(QJsonObject{{"device_id", platform}, {"device_name", platform}, {"platform", platform}});
        devices.append(QJsonObject{{"device_id", "unnamed"}});
        DevicesFixture f(language);
        f.api.server.enqueue("/devices", ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", devices}}).toJson()));
        f.open();
        // Eight platforms and the one device without any make nine rows.
        QCOMPARE(f.tiles(), int(platforms.size()) + 1);
        const auto glyphOf = [&f](const QString &deviceId) {
            return f.screen->findChild<GlassListTile *>(QStringLiteral("device-") + deviceId)->leadingGlyph();
        };
        std::set<GlassGlyph> own;
        for (const QString &platform : platforms.first(6)) {
            QCOMPARE(glyphOf(platform), DevicesScreen::deviceGlyph(platform));
            own.insert(glyphOf(platform));
        }
        // A set drops duplicates, so a size of six proves that no two of the platforms share an
        // icon.
        QCOMPARE(own.size(), size_t(6));
        const GlassGlyph generic = glyphOf(QStringLiteral("unnamed"));
        // The generic icon must be a real one and differ from the six, or the two comparisons
        // below would prove little.
        QVERIFY(generic != GlassGlyph::none && !own.count(generic));
        QCOMPARE(glyphOf(QStringLiteral("tizen")), generic);
        // The platform is matched with its case, so "IOS" is not taken for "ios".
        QCOMPARE(glyphOf(QStringLiteral("IOS")), generic);
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("devices-platforms-%1.png").arg(language)));
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        DevicesFixture f(language);
        f.api.server.enqueue("/devices", ScriptedResponse::json(kDevices));
        f.open();
        QCOMPARE(f.screen->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("devices-%1.png").arg(language)));
    }
};

QTEST_MAIN(DevicesScreenTest)
#include "tst_devices_screen.moc"

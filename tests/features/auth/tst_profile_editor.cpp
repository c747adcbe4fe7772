/*
 * Drives the profile list and editor pages through their widgets against a loopback service, then
 * checks the page shown, the requests the service received and the active profile. The fixture
 * installs a remote repository pointed at that service and answers /profiles with a fixed list; a
 * test adds or replaces routes for the request it provokes. Where a kids profile is active, the
 * tests first store an exit PIN, then trigger the change, answer the PIN pad and count the writes
 * that got through. A fake clock lets the time after the last digit pass without waiting.
 */
#include "AccountScreens.h"
#include "FakeClock.h"
#include "Screenshots.h"
#include "core/account/ProfilePinRepository.h"
#include "core/widgets/pin/ProfilePinPad.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/RemoteProfileRepository.h"
#include "features/auth/screens/ProfileEditorScreen.h"
#include "features/auth/screens/ProfileManagementScreen.h"
#include "features/auth/widgets/AuthFields.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

using namespace zel;
using namespace zel::test;

namespace {

// One profile for each case the tests need: p1 an adult, p3 the kids profile, and p4 with the
// level "mature", which the pages are expected to treat as adult.
const QByteArray kProfiles =
    R"({"data":[{"id":"p1","name":"Sara","avatar_index":2,"maturity_level":"adult","is_kids":false},)"
    R"({"id":"p3","name":"Nika","avatar_index":4,"maturity_level":"kids","is_kids":true},)"
    R"({"id":"p4","name":"Old","avatar_index":1,"maturity_level":"mature","is_kids":false}]})";

// The profile pages over the service's profile list on loopback.
struct ProfilesFixture : AccountScreens {
    // The server belongs to the base class and so exists before these members are initialized. The
    // client must stay declared ahead of the repository that is built on it.
    ApiClient profileClient{server.baseUrl().toString()};
    RemoteProfileRepository profiles{profileClient, server.baseUrl().toString() + "/",
                                     []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); }};
    FakeClock clock;

    explicit ProfilesFixture(const QString &code = QStringLiteral("en")) : AccountScreens(code, QSize(720, 1100))
    {
        // The repository is installed by address, which is why the destructor has to take it out
        // again before the members are destroyed.
        setAppProfileRepository(&profiles);
        // A PIN stored by an earlier test would bring up the pad in tests that expect none, so the
        // fixture starts without one.
        clearProfileSwitchPin();
        // This route answers any method with the list; a test that creates a profile replaces it
        // with one that looks at the method.
        server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::json(kProfiles); });
    }
    // Widgets waiting on deleteLater() are destroyed first, while the repository is still
    // installed and alive; only then is the pointer cleared.
    ~ProfilesFixture()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAppProfileRepository(nullptr);
    }
    // Null both when the window has no overlay host yet and when the host shows nothing. It looks
    // up an existing host and does not ask for a new one, so waiting for !top() means the overlay
    // is gone.
    GlassOverlayEntry *top() const
    {
        GlassOverlayHost *host = GlassOverlayHost::existing(&window);
        return host ? host->top() : nullptr;
    }
    // Waits for the ready status, so that a press that follows meets a loaded form. The page is
    // reached by its route, not through the list.
    void openEditor(const QString &id)
    {
        go(QStringLiteral("/profiles/%1/edit").arg(id));
        QTRY_COMPARE(screen<ProfileEditorScreen>()->status(), ProfileEditorScreen::Status::ready);
    }
    // Activates the button from the keyboard, which also requires that it takes focus and reacts
    // to Return. A missing button fails with its object name in the message.
    void press(const QString &name) const
    {
        auto *button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        button->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
    }
    // Searches from the newest request back, so an earlier write with the same method does not
    // hide the latest one. With no match the object is empty, and a comparison with an expected
    // field then fails.
    QJsonObject lastBody(const QByteArray &method) const
    {
        for (qsizetype i = server.requests().size() - 1; i >= 0; --i) {
            if (server.requests().at(i).method == method)
                return QJsonDocument::fromJson(server.requests().at(i).body).object();
        }
        return {};
    }
    // Counts by method alone, whatever the path, so a write sent to the wrong profile is counted
    // too.
    int writes(const QByteArray &method) const
    {
        int count = 0;
        for (const RecordedRequest &request : server.requests())
            count += request.method == method ? 1 : 0;
        return count;
    }
};

}

class ProfileEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Three spaces are not an empty text, so this covers the trimmed name: the field shows its
    // error and no POST leaves the app.
    void aNameOfSpacesSavesNothing()
    {
        ProfilesFixture f;
        f.go(QStringLiteral("/profiles/new"));
        auto *name = f.find<QLineEdit>("profile-name");
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(name, QStringLiteral("   "));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(f.find<AuthFieldError>("profile-name-error")->text(), QStringLiteral("Enter a profile name."));
        QCOMPARE(f.writes("POST"), 0);
    }

    // The service lists p4 as "mature". The editor must show "adult" as soon as it opens, and
    // saving without touching the level must send "adult" in the PUT.
    void anUnknownLevelIsSavedAsAdult()
    {
        ProfilesFixture f;
        f.server.route("/profiles/p4", [](const RecordedRequest &) {
            return ScriptedResponse::json(R"({"id":"p4","name":"Old","avatar_index":1,"maturity_level":"adult"})");
        });
        f.openEditor(QStringLiteral("p4"));
        QCOMPARE(f.screen<ProfileEditorScreen>()->level(), QStringLiteral("adult"));
        f.press(QStringLiteral("profile-save-action"));
        QTRY_COMPARE(f.router->location(), QStringLiteral("/profiles"));
        QCOMPARE(f.lastBody("PUT").value("maturity_level").toString(), QStringLiteral("adult"));
    }

    void raisingTheActiveKidsProfileAsksForThePin_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("saved");
        QTest::newRow("wrong PIN") << "0000" << false;
        QTest::newRow("right PIN") << "1234" << true;
    }
    void raisingTheActiveKidsProfileAsksForThePin()
    {
        QFETCH(QString, digits);
        QFETCH(bool, saved);
        ProfilesFixture f;
        // The PIN has to be stored and p3 made active before the save, since it is the active kids
        // profile that is being raised to adult.
        setProfileSwitchPin(QStringLiteral("1234"));
        activeProfileId().setValue(QStringLiteral("p3"));
        f.server.route("/profiles/p3", [](const RecordedRequest &) {
            return ScriptedResponse::json(R"({"id":"p3","name":"Nika","avatar_index":4,"maturity_level":"adult"})");
        });
        f.openEditor(QStringLiteral("p3"));
        // The button for setting an exit PIN is there while the form's level is kids and
        // disappears as soon as adult is chosen, before anything is saved.
        QVERIFY(f.find<QWidget>("exit-pin-set-action"));
        f.press(QStringLiteral("profile-level-adult"));
        QVERIFY(!f.find<QWidget>("exit-pin-set-action"));
        f.press(QStringLiteral("profile-save-action"));
        QTRY_VERIFY(f.top() && f.top()->findChild<ProfilePinPad *>());
        // Each digit's button is found by a common prefix plus the digit, so "1234" clicks four
        // buttons in turn. The pad is looked up again through the top overlay for each click.
        for (const QChar digit : digits)
            f.top()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::digitNamePrefix) + digit)->click();
        // Moves the fake clock past the pad's reaction to the last digit without real waiting.
        f.clock.advance(std::chrono::seconds(2));
        if (saved) {
            QTRY_COMPARE(f.router->location(), QStringLiteral("/profiles"));
        } else {
            // After a wrong PIN the pad is still open and has to be cancelled. The editor then
            // keeps the chosen level, unsaved, so the user's choice is not lost.
            f.top()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::cancelName))->click();
            QTRY_VERIFY(!f.top());
            QCOMPARE(f.screen<ProfileEditorScreen>()->level(), QStringLiteral("adult"));
        }
        // Counted after the outcome has settled: one PUT for the right PIN, none for the wrong
        // one.
        QCOMPARE(f.writes("PUT"), saved ? 1 : 0);
    }

    // Also when the list the next profile is chosen from cannot be read.
    void deletingTheActiveKidsProfileAsksForThePin_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::newRow("list answers") << false;
        QTest::newRow("list fails") << true;
    }
    void deletingTheActiveKidsProfileAsksForThePin()
    {
        QFETCH(bool, listFails);
        ProfilesFixture f;
        setProfileSwitchPin(QStringLiteral("1234"));
        activeProfileId().setValue(QStringLiteral("p3"));
        f.openEditor(QStringLiteral("p3"));
        // The failure is put in place only once the editor is ready, so it strikes the requests
        // made during the deletion and not the loading of the form.
        if (listFails)
            f.server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        f.press(QStringLiteral("profile-delete-action"));
        QTRY_VERIFY(f.window.findChild<GlassDialog *>());
        // The last action of the dialog is the one that confirms the deletion.
        f.window.findChild<GlassDialog *>()->actionButtons().last()->click();
        QTRY_VERIFY(f.top() && f.top()->findChild<ProfilePinPad *>());
        // Cancelling the pad must leave everything as it was: no DELETE sent and p3 still active,
        // whether or not the list could be read.
        f.top()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::cancelName))->click();
        QTRY_VERIFY(!f.top());
        QCOMPARE(f.writes("DELETE"), 0);
        QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));
    }

    // While a kids profile is active, creating, editing or deleting any profile asks for
    // the exit PIN; with a wrong one nothing reaches the service.
    void aKidsProfileChangesProfilesOnlyWithThePin_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("digits");
        // The rows pair each kind of change with a wrong and a right PIN. The method column names
        // the request that must be counted once or not at all.
        QTest::newRow("create, wrong PIN") << "/profiles/new" << "profile-save-action" << QByteArray("POST") << "0000";
        QTest::newRow("create, right PIN") << "/profiles/new" << "profile-save-action" << QByteArray("POST") << "1234";
        QTest::newRow("edit another, wrong PIN") << "/profiles/p1/edit" << "profile-save-action" << QByteArray("PUT") << "0000";
        QTest::newRow("edit another, right PIN") << "/profiles/p1/edit" << "profile-save-action" << QByteArray("PUT") << "1234";
        QTest::newRow("delete another, wrong PIN") << "/profiles/p1/edit" << "profile-delete-action" << QByteArray("DELETE") << "0000";
        QTest::newRow("delete another, right PIN") << "/profiles/p1/edit" << "profile-delete-action" << QByteArray("DELETE") << "1234";
    }
    void aKidsProfileChangesProfilesOnlyWithThePin()
    {
        QFETCH(QString, location);
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, digits);
        ProfilesFixture f;
        setProfileSwitchPin(QStringLiteral("1234"));
        activeProfileId().setValue(QStringLiteral("p3"));
        // One path serves both the edit and the deletion of p1, so the method decides between an
        // empty 204 and the saved profile.
        f.server.route("/profiles/p1", [](const RecordedRequest &request) {
            return request.method == "DELETE"
                       ? ScriptedResponse::withStatus(204)
                       : ScriptedResponse::json(R"({"id":"p1","name":"Sara","avatar_index":2,"maturity_level":"adult"})");
        });
        // Takes the place of the fixture's list route: a POST creates p5, and other methods still
        // get the list the pages load from.
        f.server.route("/profiles", [](const RecordedRequest &request) {
            return request.method == "POST"
                       ? ScriptedResponse::json(R"({"id":"p5","name":"Dara","avatar_index":0,"maturity_level":"adult"})", 201)
                       : ScriptedResponse::json(kProfiles);
        });
        f.go(location);
        QTRY_COMPARE(f.screen<ProfileEditorScreen>()->status(), ProfileEditorScreen::Status::ready);
        // Only the new profile needs a name typed in; without one the save would stop at the name
        // check and the pad would not appear. For p1 the form already has a name.
        if (location.endsWith("new")) {
            auto *name = f.find<QLineEdit>("profile-name");
            name->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(name, QStringLiteral("Dara"));
        }
        f.press(action);
        // Deleting passes through two steps, the confirmation dialog first and then the PIN pad;
        // saving goes straight to the pad.
        if (method == "DELETE") {
            QTRY_VERIFY(f.window.findChild<GlassDialog *>());
            f.window.findChild<GlassDialog *>()->actionButtons().last()->click();
        }
        QTRY_VERIFY(f.top() && f.top()->findChild<ProfilePinPad *>());
        for (const QChar digit : digits)
            f.top()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::digitNamePrefix) + digit)->click();
        f.clock.advance(std::chrono::seconds(2));
        // With the right PIN the page returns to the list after exactly one write. With the wrong
        // one the editor stays at its own location once the pad is cancelled.
        if (digits == "1234") {
            QTRY_COMPARE(f.router->location(), QStringLiteral("/profiles"));
            QCOMPARE(f.writes(method), 1);
        } else {
            f.top()->findChild<QAbstractButton *>(QLatin1String(ProfilePinPad::cancelName))->click();
            QTRY_VERIFY(!f.top());
            QCOMPARE(f.writes(method), 0);
            QCOMPARE(f.router->location(), location);
        }
        // The PIN permits the one change and does not switch profiles: p3 stays active in every
        // row.
        QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));
    }

    void aRefusedDeleteSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("only profile") << 422 << "You can't delete your only profile.";
        QTest::newRow("server down") << 500 << "Couldn't delete the profile. Try again.";
    }
    void aRefusedDeleteSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        ProfilesFixture f;
        // Both rows send the same body, code included, so the different toasts can only come from
        // the status: 422 for the only profile, 500 for a failing server.
        f.server.route("/profiles/p1", [status](const RecordedRequest &) {
            return ScriptedResponse::json(R"({"code":"NOPE"})", status);
        });
        f.openEditor(QStringLiteral("p1"));
        f.press(QStringLiteral("profile-delete-action"));
        QTRY_VERIFY(f.window.findChild<GlassDialog *>());
        f.window.findChild<GlassDialog *>()->actionButtons().last()->click();
        // No PIN pad is expected here, because the fixture cleared the PIN and the test makes no
        // kids profile active.
        QTRY_VERIFY(GlassToast::current(&f.window));
        QCOMPARE(GlassToast::current(&f.window)->message(), toast);
        // A refused deletion leaves the user in the editor, with the toast as the explanation.
        QCOMPARE(f.router->location(), QStringLiteral("/profiles/p1/edit"));
    }

    void theListRefreshesWithF5()
    {
        ProfilesFixture f;
        f.go(QStringLiteral("/profiles"));
        QTRY_VERIFY(f.find<GlassListTile>("profile-row-p3"));
        // The "mature" level of p4 is shown as Adult in the list too, matching what the editor
        // makes of it.
        QCOMPARE(f.find<GlassListTile>("profile-row-p4")->subtitle(), QStringLiteral("Adult"));
        QVERIFY(f.find<GlassListTile>("profile-row-p1")->findChild<QWidget *>("profile-active-badge"));
        // A refusal the client does not retry.
        f.server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::withStatus(404); });
        // The key goes to the screen itself, so the shortcut is tested without a focused row or
        // button.
        QTest::keyClick(f.screen<ProfileManagementScreen>(), Qt::Key_F5);
        QTRY_VERIFY(f.find<QWidget>("profiles-error"));
        // The list is restored before the refresh button is pressed, so the reappearing row shows
        // that the page recovers from its error state.
        f.server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::json(kProfiles); });
        f.press(QStringLiteral("profiles-refresh"));
        QTRY_VERIFY(f.find<GlassListTile>("profile-row-p1"));
    }

    void screenshots_data() { addLanguageRows(); }
    // The language column goes into the fixture and into the file names, so the pictures of one
    // language do not overwrite another's. Each shot waits for loaded content first.
    void screenshots()
    {
        QFETCH(QString, language);
        ProfilesFixture f(language);
        f.go(QStringLiteral("/profiles"));
        QTRY_VERIFY(f.find<GlassListTile>("profile-row-p1"));
        QVERIFY(zel::test::writeScreenshot(f.shot(), QStringLiteral("profiles-%1.png").arg(language)));
        f.openEditor(QStringLiteral("p3"));
        QVERIFY(zel::test::writeScreenshot(f.shot(), QStringLiteral("profile-editor-%1.png").arg(language)));
    }
};

QTEST_MAIN(ProfileEditorTest)
#include "tst_profile_editor.moc"

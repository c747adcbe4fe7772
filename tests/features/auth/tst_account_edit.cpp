/*
 * Drives the account edit page against a scripted server on loopback and checks what the page
 * shows, what it sends and where the router ends up. Each test builds its own EditFixture, which
 * puts a real repository and client in the app-wide slot, then calls open() to sign in, load the
 * account and wait until the page is ready. A test that saves queues the server's answer before
 * the key or click that sends the request, then waits with the QTRY macros because replies arrive
 * through the event loop.
 */
#include "AccountScreens.h"
#include "Screenshots.h"
#include "ScriptedProfiles.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "features/auth/controllers/AccountEditController.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppAccountRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/RemoteAccountRepository.h"
#include "features/auth/screens/AccountEditScreen.h"
#include "features/premium/widgets/AvatarPackPickerSheet.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

using namespace zel;
using namespace zel::test;

namespace {

// Serves both as the account the page loads and as the reply to a successful save. Tests build on
// its values: typing " K" after "Sara" must give "Sara K".
const QByteArray kAccount = R"({"data":{"display_name":"Sara","username":"sara","mobile":{"country":98,"number":"9121234567"}}})";

// One pack per kind of access: a1 and a2 are free and unlocked, g1 sits in a locked premium pack
// and s1 in a locked pack with a price. The picker tests look pictures up by these ids.
const QByteArray kPacks =
    R"({"items":[{"id":"free","slug":"free","names":{"en":"Basics","fa":"پایه"},"access":"free","unlocked":true,)"
    R"("avatars":[{"id":"a1"},{"id":"a2"}]},)"
    R"({"id":"gold","slug":"gold","names":{"en":"Gold"},"access":"premium","unlocked":false,"avatars":[{"id":"g1"}]},)"
    R"({"id":"shop","slug":"shop","names":{"en":"Shop"},"access":"purchasable","price":"1234.5","currency":"USD",)"
    R"("unlocked":false,"avatars":[{"id":"s1"}]}]})";

// The edit page over the account on loopback, signed in.
struct EditFixture : AccountScreens {
    ApiClient accountClient{server.baseUrl().toString()};
    RemoteAccountRepository accounts{accountClient};

    explicit EditFixture(const QString &code = QStringLiteral("en")) : AccountScreens(code, QSize(720, 1100))
    {
        // The app-wide slot now points at a member of this fixture, so the destructor has to clear
        // it before that member goes away.
        setAppAccountRepository(&accounts);
        server.route("/avatar-packs", [](const RecordedRequest &) { return ScriptedResponse::json(kPacks); });
    }
    ~EditFixture()
    {
        // Widgets waiting on deleteLater are destroyed first, while the repository is still in
        // place for anything their teardown touches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAppAccountRepository(nullptr);
    }
    void open()
    {
        QVERIFY(signIn());
        server.enqueue("/account", ScriptedResponse::json(kAccount));
        go(QStringLiteral("/auth/edit"));
        QVERIFY(screen<AccountEditScreen>());
        QTRY_COMPARE(screen<AccountEditScreen>()->controller()->status(), AccountEditStatus::ready);
        settle();
    }
    QLineEdit *field(const char *name) const { return find<QLineEdit>(name); }
    GlassOverlayEntry *top() const
    {
        GlassOverlayHost *host = GlassOverlayHost::existing(&window);
        return host ? host->top() : nullptr;
    }
    QString message(const char *name) const
    {
        // Gives an empty string while the box is missing or hidden, so a QTRY_COMPARE on the text
        // also waits for the box to appear.
        auto *box = find<QWidget>(name);
        return box && !box->isHidden() ? box->findChild<GlassLabel *>()->text() : QString();
    }
};

// Types text as key presses carrying it, Persian and Arabic-Indic digits included.
void typeText(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::OtherFocusReason);
    // With Key_unknown the character travels in the event's text alone, which is what a line edit
    // inserts. One event is sent per QChar, enough here because each digit used is a single UTF-16
    // unit.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

}

class AccountEditTest : public QObject {
    Q_OBJECT
private slots:
    void mobileFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("persian digits") << "۹۱۲۳۴۵۶۷" << "۹۱۲۳۴۵۶۷";
        QTest::newRow("arabic-indic digits") << "٩١٢" << "٩١٢";
        // The first fifteen digits stay and the sixteenth is dropped; the entry is not refused as
        // a whole.
        QTest::newRow("sixteen digits") << "1234567890123456" << "123456789012345";
    }
    void mobileFieldsTakeDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        EditFixture f;
        f.open();
        QLineEdit *number = f.field("account-mobile-number");
        number->clear();
        typeText(number, typed);
        // The field keeps digits in the script they were typed in; their conversion to ASCII is
        // checked on the request body in persianDigitsAreSentAsAscii.
        QCOMPARE(number->text(), kept);
        QLineEdit *country = f.field("account-mobile-country");
        country->clear();
        typeText(country, QStringLiteral("1234"));
        QCOMPARE(country->text(), QStringLiteral("123"));
    }

    void persianDigitsAreSentAsAscii()
    {
        EditFixture f;
        f.open();
        QLineEdit *number = f.field("account-mobile-number");
        number->clear();
        typeText(number, QStringLiteral("۹۱۲۷۶۵۴۳۲۱"));
        f.server.enqueue("/account", ScriptedResponse::json(kAccount));
        QTest::keyClick(number, Qt::Key_Return);
        QTRY_COMPARE(f.router->location(), QStringLiteral("/auth"));
        const QJsonObject sent = QJsonDocument::fromJson(f.server.requests().at(f.server.requests().size() - 1).body).object();
        // Searching the serialized JSON finds the number whatever object it is nested in. The
        // typed number differs from the loaded 9121234567, so sending the old value cannot pass.
        QVERIFY2(QJsonDocument(sent).toJson().contains("9127654321"), QJsonDocument(sent).toJson().constData());
    }

    void aTakenUsernameKeepsEveryDraft()
    {
        EditFixture f;
        f.open();
        QLineEdit *name = f.field("account-name");
        name->setFocus(Qt::OtherFocusReason);
        // Focus given with OtherFocusReason does not select the text, so the keys add to the
        // loaded name instead of replacing it.
        QTest::keyClicks(name, QStringLiteral(" K"));
        QLineEdit *username = f.field("account-username");
        username->selectAll();
        QTest::keyClicks(username, QStringLiteral("zel.fan"));
        f.server.enqueue("/account", ScriptedResponse::json(R"({"code":"USERNAME_TAKEN"})", 409));
        f.find<QAbstractButton>("account-save-action")->click();
        // Waiting for the message first ensures the 409 has been handled before the drafts are
        // compared.
        QTRY_COMPARE(f.message("account-username-message"), QStringLiteral("That username is taken."));
        QCOMPARE(f.field("account-name")->text(), QStringLiteral("Sara K"));
        QCOMPARE(f.field("account-username")->text(), QStringLiteral("zel.fan"));
        QCOMPARE(f.router->location(), QStringLiteral("/auth/edit"));
    }

    // The account is the adults' to change: on a kids profile saving meets the exit PIN
    // first, and nothing is sent until it is given.
    void aKidsProfileSavesOnlyWithThePin()
    {
        EditFixture f;
        ScriptedProfiles profiles;
        setAppProfileRepository(&profiles);
        int asks = 0;
        bool answer = false;
        // Counts how often the PIN is asked for and returns whatever answer holds at that moment,
        // so the test can turn a refusal into consent later.
        appProfileSwitchGate().setPinVerifier([&asks, &answer](QPointer<QWidget>) -> QCoro::Task<bool> {
            ++asks;
            co_return answer;
        });
        // The gate is app-wide while the verifier refers to locals of this test. The guard is
        // declared after them, so it runs before they are destroyed.
        const auto restore = qScopeGuard([] {
            appProfileSwitchGate().setPinVerifier(nullptr);
            setAppProfileRepository(nullptr);
        });
        f.open();
        setProfileSwitchPin(QStringLiteral("2580"));
        activeProfileId().setValue(QStringLiteral("p3"));
        // Loading the page is a GET on the same path, so GETs are left out and the count covers
        // saves alone.
        const auto accountWrites = [&f] {
            int count = 0;
            for (const RecordedRequest &request : f.server.requests())
                count += request.path() == "/account" && request.method != "GET" ? 1 : 0;
            return count;
        };
        QLineEdit *name = f.field("account-name");
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(name, QStringLiteral(" K"));

        QTest::keyClick(f.field("account-mobile-number"), Qt::Key_Return);
        QTRY_COMPARE(asks, 1);
        QCOMPARE(accountWrites(), 0);
        QCOMPARE(f.router->location(), QStringLiteral("/auth/edit"));

        answer = true;
        f.server.enqueue("/account", ScriptedResponse::json(kAccount));
        QTest::keyClick(f.field("account-mobile-number"), Qt::Key_Return);
        QTRY_COMPARE(f.router->location(), QStringLiteral("/auth"));
        // The second save asks again, which makes two asks, and its approval lets exactly one
        // write through.
        QCOMPARE(asks, 2);
        QCOMPARE(accountWrites(), 1);
    }

    void thePickerWorksByKeyboard()
    {
        EditFixture f;
        f.open();
        auto *avatar = f.find<QWidget>("account-edit-avatar");
        avatar->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(avatar, Qt::Key_Return);
        // Waiting for a2, and not just for an overlay, leaves time for the packs to arrive from
        // the server.
        QTRY_VERIFY(f.top() && f.top()->findChild<QWidget *>("avatar-option-a2"));
        // "1234.5" gains a thousands separator, keeps its one decimal and is followed by the
        // currency code.
        QCOMPARE(avatarPackPriceLabel(AvatarPack{.price = QStringLiteral("1234.5"), .currency = QStringLiteral("USD")}),
                 QStringLiteral("1,234.5 USD"));
        auto *second = f.top()->findChild<QWidget *>("avatar-option-a2");
        second->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(second, Qt::Key_Return);
        QTRY_VERIFY(!f.top());
        QCOMPARE(f.screen<AccountEditScreen>()->controller()->pendingAvatar()->id, QStringLiteral("a2"));

        // A locked premium picture asks for the premium offer instead.
        f.find<QWidget>("account-edit-avatar")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.find<QWidget>("account-edit-avatar"), Qt::Key_Return);
        QTRY_VERIFY(f.top() && f.top()->findChild<QWidget *>("avatar-option-g1"));
        auto *premium = f.top()->findChild<QWidget *>("avatar-option-g1");
        premium->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(premium, Qt::Key_Return);
        QTRY_COMPARE(f.router->location(), QStringLiteral("/premium"));
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        EditFixture f(language);
        f.open();
        QVERIFY(zel::test::writeScreenshot(f.shot(), QStringLiteral("account-edit-%1.png").arg(language)));
        f.find<QWidget>("account-edit-avatar")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.find<QWidget>("account-edit-avatar"), Qt::Key_Return);
        QTRY_VERIFY(f.top() && f.top()->findChild<QWidget *>("avatar-option-s1"));
        // The picker lies over the page as an overlay of the window, so the window itself is
        // grabbed.
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("avatar-picker-%1.png").arg(language)));
    }
};

QTEST_MAIN(AccountEditTest)
#include "tst_account_edit.moc"

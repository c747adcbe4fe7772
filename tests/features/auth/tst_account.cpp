/*
 * Tests the account feature from JSON parsing up to the edit form. The lower tests cover reading
 * accounts and avatar packs, building update bodies, turning server failures into
 * AccountException, the in-memory repository, and the validators and normalisers. The upper ones
 * drive AccountEditController through EditFixture: drafts are edited, checked and normalised, the
 * changes go to a loopback server, and its answer updates both the form and the login session.
 * There, login comes before loading, and an answer must be queued before a save that reaches the
 * server.
 */
#include "features/auth/controllers/AccountEditController.h"
#include "features/auth/data/AccountException.h"
#include "features/auth/data/DemoAccountRepository.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/RemoteAccountRepository.h"
#include "LoopbackApi.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Malformed JSON, or a top level that is not an object, gives an empty object and no error, so a
// typo in a literal shows up only as missing fields.
QJsonObject object(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// The account on loopback, the session in the stand-in auth repository.
struct EditFixture {
    // Members are built in this order: the repository needs the API's client, and the controller
    // needs both the auth and the account repository. Reordering them would use members before
    // they are constructed.
    LoopbackApi api;
    RemoteAccountRepository accounts{api.client};
    DemoAuthRepository auth;
    AccountEditController controller{auth, accounts};

    explicit EditFixture(const QByteArray &account)
    {
        // Login comes first because a save patches the current session, which the tests read back.
        runTask(auth.login("sara@example.com", "pw"));
        // The standing route serves reads only. A save without a queued answer gets 405 and fails,
        // so a test cannot pass on an unplanned request.
        api.server.route("/account", [account](const RecordedRequest &request) {
            return request.method == "GET" ? ScriptedResponse::json(account) : ScriptedResponse::withStatus(405);
        });
        runTask(controller.load());
    }
    // Queued answers are served ahead of the standing route. Call this before the save it is meant
    // for.
    void answerSave(ScriptedResponse response) { api.server.enqueue("/account", std::move(response)); }
    // Reads the most recent request of any kind, so call it right after a save that reached the
    // server. After a save stopped by validation it would show an older request.
    QJsonObject lastSaved() const { return object(api.server.requests().last().body); }
};

const QByteArray kStored = R"({"data":{"display_name":"Sara","username":"sara","mobile":{"country":98,"number":"9121234567"},)"
                           R"("avatar":{"id":"7","url":"https://img.example/7.png"}}})";

}

class AccountTest : public QObject {
    Q_OBJECT
private slots:
    void accountReadsTolerantly()
    {
        // Text is trimmed, and a blank username counts as none. Numbers and text are
        // interchangeable where the type allows: country "98" becomes 98 and avatar id 5 becomes
        // "5".
        const Account account = accountFromJson(unwrapData(object(R"({"data":{"display_name":" Sara ","username":"  ",
            "mobile":{"country":"98","number":"  912 "},"avatar":{"id":5,"pack_id":"p"},"user_id":"u"}})")));
        QCOMPARE(account.displayName, QStringLiteral("Sara"));
        QVERIFY(!account.username);
        QCOMPARE(account.mobile, std::optional(AccountMobile{98, "912"}));
        QCOMPARE(account.avatar, std::optional(AccountAvatar{"5", std::nullopt, QStringLiteral("p")}));

        QCOMPARE(accountFromJson(object("{}")).displayName, QString());
        // A stored country with a plus sign is not read as a number, so the whole mobile is
        // dropped, although validateMobile accepts "+98" as typed input.
        QVERIFY(!accountMobileFromJson(object(R"({"m":{"country":"+98","number":"912"}})").value("m")));
        QVERIFY(!accountAvatarFromJson(object(R"({"a":{"id":"  "}})").value("a")));
        // The tolerance ends at flags: text in place of a boolean throws instead of counting as
        // false.
        QVERIFY_THROWS_EXCEPTION(FormatException, accountFromJson(object(R"({"has_premium":"yes"})")));
    }

    void packsRead()
    {
        const QList<AvatarPack> packs = avatarPacksFromJson(object(R"({"items":[
            {"id":"n","slug":"neon","name":{"en":"Neon","fa":" "},"access":"premium","unlocked":true,
             "avatars":[{"id":"n-1","url":"u"},{"id":""},"x"]},
            {"id":"bad","unlocked":"true"},
            {"id":"bare"},
            5],
            "data":[{"id":"ignored"}]})"));
        // Of four entries two survive: "bad" has text for its unlocked flag and 5 is not an
        // object. One broken entry does not lose the list, and "data" is ignored when "items" is
        // there.
        QCOMPARE(packs.size(), 2);
        QCOMPARE(packs.at(0).names, (QMap<QString, QString>{{"en", "Neon"}}));
        // The blank Persian name was dropped while reading, so the lookup falls back to English.
        QCOMPARE(packs.at(0).nameFor("fa"), QStringLiteral("Neon"));
        QCOMPARE(packs.at(0).access, AvatarPackAccess::premium);
        QCOMPARE(packs.at(0).avatars, (QList<AvatarOption>{AvatarOption{"n-1", QStringLiteral("u")}}));
        // A pack with nothing but an id takes it as its slug and English name, and gets USD and
        // free access as defaults.
        QCOMPARE(packs.at(1).slug, QStringLiteral("bare"));
        QCOMPARE(packs.at(1).names, (QMap<QString, QString>{{"en", "bare"}}));
        QCOMPARE(packs.at(1).currency, QStringLiteral("USD"));
        QCOMPARE(packs.at(1).access, AvatarPackAccess::free);
        QCOMPARE(avatarPacksFromJson(object(R"({"data":[{"id":"d"}]})")).size(), 1);
        AvatarPack unnamed;
        unnamed.slug = "s";
        // With no names at all, the slug is the last fallback.
        QCOMPARE(unnamed.nameFor("fa"), QStringLiteral("s"));
    }

    void updateSendsOnlyWhatChanged()
    {
        QCOMPARE(AccountUpdate{}.toJson(), QJsonObject());
        // Clearing sends explicit nulls, while an untouched field is left out altogether. The two
        // must stay distinct, or an unrelated change could erase the mobile.
        const QJsonObject cleared = AccountUpdate{.clearMobile = true}.toJson();
        QVERIFY(cleared.value("mobile_country").isNull() && cleared.value("mobile_number").isNull());
        QCOMPARE(cleared.size(), 2);
        // Avatar ids are held as text but a purely numeric one is sent as a JSON number; other ids
        // stay strings.
        QCOMPARE(AccountUpdate{.avatarId = QStringLiteral("42")}.toJson().value("avatar_id"), QJsonValue(42));
        QCOMPARE(AccountUpdate{.avatarId = QStringLiteral("demo-free-1")}.toJson().value("avatar_id"), QJsonValue("demo-free-1"));
        const AccountUpdate withMobile{.mobile = AccountMobile{98, "912"}};
        QCOMPARE(withMobile.toJson(), QJsonObject({{"mobile_country", 98}, {"mobile_number", "912"}}));
    }

    void serverFailuresBecomeAccountExceptions()
    {
        LoopbackApi api;
        RemoteAccountRepository accounts(api.client);
        api.server.enqueue("/account", ScriptedResponse::json(
            R"({"code":"VALIDATION_ERROR","message":"Invalid","details":{"username":["Taken already"]}})", 422));
        const auto invalid = failureOf<AccountException>(accounts.updateAccount({.username = QStringLiteral("x")}));
        QCOMPARE(invalid->code(), QStringLiteral("VALIDATION_ERROR"));
        QCOMPARE(invalid->fieldErrors(), (ApiErrorDetails{{"username", {"Taken already"}}}));
        QCOMPARE(invalid->message(), std::optional<QString>("Invalid"));
        // The text form carries the code only, without the server's message.
        QCOMPARE(invalid->text(), QStringLiteral("AccountException(VALIDATION_ERROR)"));

        // An empty update still goes out as a request, so it serves to fetch a scripted failure.
        api.server.enqueue("/account", ScriptedResponse::json(R"({"code":"AVATAR_LOCKED","details":{"reason":"premium_required"}})", 403));
        QCOMPARE(failureOf<AccountException>(accounts.updateAccount({}))->reason(), std::optional<QString>("premium_required"));
        // A reason that is not text is treated as absent, and the exception itself still arrives.
        api.server.enqueue("/account", ScriptedResponse::json(R"({"code":"AVATAR_LOCKED","details":{"reason":5}})", 403));
        QVERIFY(!failureOf<AccountException>(accounts.updateAccount({}))->reason());

        // The slash in the pack id must be escaped, or "a/b" would become two path segments and
        // miss the route. The result comes back without its "data" envelope.
        api.server.enqueue("/avatar-packs/a%2Fb/purchase", ScriptedResponse::json("{\"data\":{\"checkout_url\":\"https://pay.example\"}}"));
        QCOMPARE(runTask(accounts.purchasePack("a/b")).value("checkout_url").toString(), QStringLiteral("https://pay.example"));
        // An unreachable server surfaces as the same exception type, so callers need one handler
        // and tell the cases apart by code.
        api.server.stop();
        QCOMPARE(failureOf<AccountException>(accounts.purchasePack("p1"))->code(), QStringLiteral("NETWORK"));
    }

    void theStandInAccount()
    {
        DemoAuthRepository auth;
        DemoAccountRepository accounts(auth);
        // Nothing is available before login, so this check has to precede it.
        QCOMPARE(failureOf<AccountException>(accounts.fetchAccount())->code(), QStringLiteral("UNAUTHENTICATED"));
        runTask(auth.login("sara@example.com", "pw"));
        const QList<AvatarPack> packs = runTask(accounts.fetchAvatarPacks());
        QCOMPARE(packs.size(), 3);
        QVERIFY(packs.at(0).unlocked && !packs.at(1).unlocked && !packs.at(2).unlocked);
        QCOMPARE(packs.at(0).avatars.size(), 3);
        QCOMPARE(failureOf<AccountException>(accounts.updateAccount({.username = QStringLiteral("taken")}))->code(),
                 QStringLiteral("USERNAME_TAKEN"));
        // The reason separates the two kinds of lock: one picture needs a premium account, the
        // other a purchase. An id found in no pack is a validation failure instead.
        QCOMPARE(failureOf<AccountException>(accounts.updateAccount({.avatarId = QStringLiteral("demo-premium-1")}))->reason(),
                 std::optional<QString>("premium_required"));
        QCOMPARE(failureOf<AccountException>(accounts.updateAccount({.avatarId = QStringLiteral("demo-shop-2")}))->reason(),
                 std::optional<QString>("purchase_required"));
        QCOMPARE(failureOf<AccountException>(accounts.updateAccount({.avatarId = QStringLiteral("nope")}))->code(),
                 QStringLiteral("VALIDATION_FAILED"));
        const AccountUpdateResult saved = runTask(accounts.updateAccount(
            {.displayName = QStringLiteral("S"), .mobile = AccountMobile{98, "912"}, .avatarId = QStringLiteral("demo-free-2")}));
        QCOMPARE(saved.account.displayName, QStringLiteral("S"));
        QCOMPARE(saved.account.avatar->id, QStringLiteral("demo-free-2"));
        // Fetched again rather than read from the save's result, to show that the change was
        // stored.
        QCOMPARE(runTask(accounts.fetchAccount()).mobile, std::optional(AccountMobile{98, "912"}));
        // The purchase always fails here, yet the attempt is recorded so that callers can be
        // checked.
        QCOMPARE(failureOf<AccountException>(accounts.purchasePack("demo-shop"))->code(), QStringLiteral("PURCHASE_UNAVAILABLE"));
        QCOMPARE(accounts.attemptedPurchases(), QStringList{"demo-shop"});
    }

    void validators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        // The meaning depends on the field: unused for a name, the word "required" for a mandatory
        // handle, the number for a mobile.
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("error"); // -1: valid
        QTest::newRow("name empty") << "name" << "  " << "" << int(AccountFieldError::nameRequired);
        QTest::newRow("name 61") << "name" << QString(61, 'a') << "" << int(AccountFieldError::nameTooLong);
        QTest::newRow("name ok") << "name" << " Sara " << "" << -1;
        QTest::newRow("handle required") << "handle" << " " << "required" << int(AccountFieldError::usernameRequired);
        QTest::newRow("handle optional") << "handle" << "" << "" << -1;
        QTest::newRow("handle short") << "handle" << "ab" << "" << int(AccountFieldError::usernameTooShort);
        // Two characters plus 29 make 31.
        QTest::newRow("handle long") << "handle" << "a_" + QString(29, 'b') << "" << int(AccountFieldError::usernameTooLong);
        QTest::newRow("handle dot end") << "handle" << "sara." << "" << int(AccountFieldError::usernameInvalid);
        // Capitals and outer spaces pass, as the handle is judged in its normalised form.
        QTest::newRow("handle capitals") << "handle" << "  Sara_K " << "" << -1;
        // An empty mobile is valid because the number is optional.
        QTest::newRow("mobile empty") << "mobile" << "" << "" << -1;
        QTest::newRow("mobile plus country") << "mobile" << "+98" << "9121234567" << -1;
        QTest::newRow("mobile country 0") << "mobile" << "0" << "9121234567" << int(AccountFieldError::mobileCountryInvalid);
        QTest::newRow("mobile country 1000") << "mobile" << "1000" << "9121234567" << int(AccountFieldError::mobileCountryInvalid);
        QTest::newRow("mobile 5 digits") << "mobile" << "98" << "12345" << int(AccountFieldError::mobileNumberInvalid);
        QTest::newRow("mobile 15 digits") << "mobile" << "98" << QString(15, '1') << int(AccountFieldError::mobileNumberInvalid);
        QTest::newRow("mobile letters") << "mobile" << "98" << "912abc4567" << int(AccountFieldError::mobileNumberInvalid);
        // Persian digits, a leading zero, a space and a hyphen are all accepted; they reduce to 98
        // and 9121234567.
        QTest::newRow("mobile persian digits") << "mobile" << "۹۸" << "۰۹۱۲ ۱۲۳-۴۵۶۷" << -1;
    }
    void validators()
    {
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, error);
        std::optional<AccountFieldError> result;
        if (field == "name")
            result = validateAccountName(first);
        else if (field == "handle")
            result = validateUsername(first, second == "required");
        else
            result = validateMobile(first, second);
        // No error maps to -1 rather than 0, since 0 can be a real enumerator.
        QCOMPARE(result ? int(*result) : -1, error);
    }

    void normalisers()
    {
        // The input mixes Persian digits (1 to 3) with Arabic ones (4 to 6); other characters pass
        // through.
        QCOMPARE(toAsciiDigits("۱۲۳٤٥٦x"), QStringLiteral("123456x"));
        // Separators go first, leaving 009121234567, then the leading zeros. Zeros alone therefore
        // leave nothing, which saving treats as no number.
        QCOMPARE(normalizeMobileNumber(" 00(912) 123-45 67"), QStringLiteral("9121234567"));
        QCOMPARE(normalizeMobileNumber("000"), QString());
        QCOMPARE(normalizeUsername("  Sara "), QStringLiteral("sara"));
    }

    void loadingFillsTheDrafts()
    {
        EditFixture f(R"({"display_name":"Sara"})");
        QCOMPARE(f.controller.status(), AccountEditStatus::ready);
        // With no stored mobile the country is prefilled with 98. That alone must not make the
        // form dirty, or opening it would already offer a save.
        QCOMPARE(f.controller.countryController().value(), QStringLiteral("98"));
        QVERIFY(f.controller.numberController().value().isEmpty());
        QVERIFY(!f.controller.dirty());
        // Capitals and spaces around an equal handle are no change; the empty handle may stay.
        f.controller.usernameController().setValue("  ");
        QVERIFY(!f.controller.dirty());

        EditFixture failing(R"({"display_name":"Sara"})");
        // The fixture has already loaded once, so replacing the route makes only the reload fail.
        // The drafts from the first load must survive it.
        failing.api.server.route("/account", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        runTask(failing.controller.load());
        QCOMPARE(failing.controller.status(), AccountEditStatus::error);
        QCOMPARE(failing.controller.nameController().value(), QStringLiteral("Sara"));
    }

    void savingSendsNormalisedChangesAndPatchesTheSession()
    {
        EditFixture f(kStored);
        QVERIFY(!f.controller.canSave());
        // Dirtiness compares normalised values, so " SARA " equals the stored "sara".
        f.controller.usernameController().setValue(" SARA ");
        QVERIFY(!f.controller.dirty());
        f.controller.numberController().setValue("۰۹۱۲ (۷۶۵) ۴۳-۲۱");
        f.controller.pickAvatar(AvatarOption{"demo-free-2", QStringLiteral("https://img.example/2.png")});
        QVERIFY(f.controller.canSave());
        // The answer names the avatar without a url, so the session has to take the url from the
        // picture that was picked.
        f.answerSave(ScriptedResponse::json(R"({"data":{"display_name":"Sara","username":"sara",
            "mobile":{"country":98,"number":"9127654321"},"avatar":{"id":"demo-free-2"}}})"));
        QVERIFY(runTask(f.controller.save()));
        // Name and username are unchanged and stay out. The country is sent although it is the
        // same, because country and number travel as a pair. The number went from 09127654321 to
        // 9127654321.
        QCOMPARE(f.lastSaved(), QJsonObject({{"mobile_country", 98}, {"mobile_number", "9127654321"}, {"avatar_id", "demo-free-2"}}));
        QCOMPARE(f.auth.currentSession()->avatarUrl, std::optional<QString>("https://img.example/2.png"));
        QCOMPARE(f.auth.currentSession()->username, std::optional<QString>("sara"));
        // The saved account is the new baseline, so the same drafts no longer differ from it.
        QVERIFY(!f.controller.dirty());
        QVERIFY(!f.controller.saving());

        // Zeros only count as no number: the stored mobile is cleared.
        f.controller.numberController().setValue("000");
        // This answer has no "data" envelope and carries a whole session. That session replaces
        // the old one, so its name "New" wins over the account's "Sara".
        f.answerSave(ScriptedResponse::json(R"({"display_name":"Sara","username":"sara","session":{"access_token":"a2",
            "refresh_token":"r2","user_id":"u","display_name":"New","email":"sara@example.com"}})"));
        QVERIFY(runTask(f.controller.save()));
        QCOMPARE(f.lastSaved(), QJsonObject({{"mobile_country", QJsonValue::Null}, {"mobile_number", QJsonValue::Null}}));
        QCOMPARE(f.auth.currentSession()->accessToken, QStringLiteral("a2"));
        QCOMPARE(f.auth.currentSession()->displayName, QStringLiteral("New"));
    }

    void pickingTheSavedPictureIsNoChange()
    {
        EditFixture f(kStored);
        f.controller.pickAvatar(AvatarOption{"8", std::nullopt});
        QVERIFY(f.controller.dirty());
        // Picture 7 is the stored one. Picking it withdraws the pending choice of 8 instead of
        // recording a second one.
        f.controller.pickAvatar(AvatarOption{"7", std::nullopt});
        QVERIFY(!f.controller.pendingAvatar());
        QVERIFY(!f.controller.dirty());
    }

    void saveFailuresMapToFieldsAndErrors()
    {
        EditFixture f(kStored);
        f.controller.usernameController().setValue("");
        f.controller.nameController().setValue("Sara K");
        // This fails before any request, so no answer is queued. The handle is required because
        // one is stored; without one, as in loadingFillsTheDrafts, it may stay empty.
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.fieldError(AccountField::username), std::optional(AccountFieldError::usernameRequired));
        f.controller.usernameController().setValue("zel");
        QVERIFY(!f.controller.fieldError(AccountField::username)); // editing clears every error

        // The code already marks the handle as taken, so the server's "In use" is not kept beside
        // it. The display name has no such error and shows the server's own text.
        f.answerSave(ScriptedResponse::json(R"({"code":"USERNAME_TAKEN","details":{"username":["In use"],"display_name":["Too fancy"]}})", 409));
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.fieldError(AccountField::username), std::optional(AccountFieldError::usernameTaken));
        QVERIFY(!f.controller.serverMessage(AccountField::username));
        QCOMPARE(f.controller.serverMessage(AccountField::name), std::optional<QString>("Too fancy"));
        // The saves below rely on this: the kept drafts still differ from the stored account, so
        // each one sends a request again.
        QCOMPARE(f.controller.nameController().value(), QStringLiteral("Sara K")); // drafts kept

        // No form field matches "nickname", so its text becomes the general message, ahead of the
        // top-level "Bad".
        f.answerSave(ScriptedResponse::json(R"({"code":"VALIDATION_ERROR","message":"Bad","details":{"nickname":["No nicknames"]}})", 422));
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.saveError(), std::optional(AccountSaveError::generic));
        QCOMPARE(f.controller.saveErrorMessage(), std::optional<QString>("No nicknames"));

        f.answerSave(ScriptedResponse::json(R"({"code":"AVATAR_LOCKED","details":{"reason":"purchase_required"}})", 403));
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.saveError(), std::optional(AccountSaveError::avatarPurchase));
        // A locked avatar without a reason counts as needing premium.
        f.answerSave(ScriptedResponse::json(R"({"code":"AVATAR_LOCKED"})", 403));
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.saveError(), std::optional(AccountSaveError::avatarPremium));
        // With an unfamiliar code and no details, the top-level message is shown.
        f.answerSave(ScriptedResponse::json(R"({"code":"RATE_LIMITED","message":"Slow down"})", 400));
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.saveErrorMessage(), std::optional<QString>("Slow down"));
        // Kept for last, as the stopped server can answer no further save.
        f.api.server.stop();
        QVERIFY(!runTask(f.controller.save()));
        QCOMPARE(f.controller.saveError(), std::optional(AccountSaveError::network));
    }
};

// No widget is created here, so a QCoreApplication suffices: it provides the event loop the
// network needs without a display.
QTEST_GUILESS_MAIN(AccountTest)
#include "tst_account.moc"

/*
 * Drives the sign-in, registration, forgot-password and reset-password pages as a user would,
 * against a scripted server. A test opens a location through AccountScreens, types into fields
 * found by object name, submits with Enter or a click, and then reads the page, the router's
 * location and the server's requests. Replies have to be scripted before the submit, and results
 * that depend on them are polled, because they arrive through the event loop. The later tests
 * measure where errors stand and write screenshots in English and Persian.
 */
#include "AccountScreens.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/auth/screens/ResetPasswordScreen.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/AuthFormParts.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "ScopedCatalogueMode.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <algorithm>

using namespace zel;
using namespace zel::test;

namespace {

// Returns the texts of the errors now showing on the current page. They come in the order
// findChildren meets them, and some tests compare the whole list, so that order is part of what
// they check.
QStringList shownErrors(const AccountScreens &s)
{
    QStringList out;
    // Lets the page come to rest first, so errors that a submit has just raised are counted.
    s.settle();
    for (auto *error : s.view->currentPage()->findChildren<AuthFieldError *>()) {
        // Asks for the widget's own hidden flag. isVisible would also depend on each parent being
        // on screen.
        if (!error->isHidden())
            out << error->text();
    }
    return out;
}

// Sets the focus as well as sending the keys, since tests go on with QApplication::focusWidget()
// to press Enter. With this focus reason QLineEdit does not select its content, so the keys add to
// the text already there.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, text);
}

}

// Each test builds its own AccountScreens, so no page or request count carries over from one data
// row to the next.
class AuthScreensTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptySignInSendsNothing()
    {
        AccountScreens s;
        s.go(QStringLiteral("/login"));
        QVERIFY(s.screen<LoginScreen>());
        auto *password = s.find<QLineEdit>("login-password");
        password->setFocus(Qt::OtherFocusReason);
        // Enter in the password field submits the form, just as the button does.
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(shownErrors(s), (QStringList{"Enter your email.", "Enter your password."}));
        // Read after shownErrors has let the page settle, so a request sent by the submit would be
        // counted.
        QCOMPARE(s.server.count("/auth/login"), 0);
    }

    void signingInReturnsWhereItStarted_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("landing");
        QTest::newRow("return target") << QString() << "/library";
        // Both places are known here, and the pending route goes before the from parameter: the
        // user lands on /downloads, not on /library.
        QTest::newRow("pending route wins") << "/downloads" << "/downloads";
    }
    void signingInReturnsWhereItStarted()
    {
        QFETCH(QString, pending);
        QFETCH(QString, landing);
        AccountScreens s;
        // An empty column leaves the route unset, so the first row depends on the from parameter
        // alone.
        if (!pending.isEmpty())
            s.intent.route = pending;
        s.go(QStringLiteral("/library"));
        s.go(QStringLiteral("/login?from=%2Flibrary"));
        s.server.enqueue("/auth/login", ScriptedResponse::json(kSignedInSession));
        // Typing only: e-mail, Down to the password, Enter submits.
        typeInto(s.find<QLineEdit>("login-email"), QStringLiteral("sara@example.com"));
        // Down moves the focus from the e-mail to the password, so the form can be filled in
        // without a pointer.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), s.find<QWidget>("login-password"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The page changes only once the reply has come in, so the location is polled.
        QTRY_COMPARE(s.router->location(), landing);
        QCOMPARE(s.server.requests().last().method, QByteArray("POST"));
        const QJsonObject body = QJsonDocument::fromJson(s.server.requests().last().body).object();
        QCOMPARE(body.value("email").toString(), QStringLiteral("sara@example.com"));
        QVERIFY(s.repository.currentSession());
    }

    // A known code shows the app's own sentence and hides the service's "Nope"; an unknown code
    // shows the service's text.
    void aRefusedSignInKeepsWhatWasTyped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("banner");
        QTest::newRow("wrong credentials") << 401 << QByteArray(R"({"code":"INVALID_CREDENTIALS","message":"Nope"})")
                                           << "Incorrect email or password.";
        QTest::newRow("server message") << 500 << QByteArray(R"({"code":"BOOM","message":"Service is resting"})")
                                        << "Service is resting";
    }
    void aRefusedSignInKeepsWhatWasTyped()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, banner);
        AccountScreens s;
        s.go(QStringLiteral("/login"));
        s.server.setDefault(ScriptedResponse::json(answer, status));
        typeInto(s.find<QLineEdit>("login-email"), QStringLiteral("sara@example.com"));
        typeInto(s.find<QLineEdit>("login-password"), QStringLiteral("secret"));
        s.find<QAbstractButton>("login-submit")->click();
        QTRY_COMPARE(s.find<AuthErrorBanner>("auth-error-banner")->text(), banner);
        QCOMPARE(s.router->location(), QStringLiteral("/login"));
        QCOMPARE(s.find<QLineEdit>("login-email")->text(), QStringLiteral("sara@example.com"));
        QCOMPARE(s.find<QLineEdit>("login-password")->text(), QStringLiteral("secret"));
        // The button has to be usable again after the refusal, or the user could not retry with
        // the text that was kept.
        QVERIFY(s.find<QAbstractButton>("login-submit")->isEnabled());
        QVERIFY(!s.find<QWidget>("auth-demo-note"));
    }

    // A failed sign-in's error is the sign-in form's: every form opened after it, the
    // sign-in form again included, starts without it.
    void aSignInErrorStaysWithItsForm_data()
    {
        // The reset location carries a token, so its form opens instead of the notice for an
        // incomplete link.
        QTest::addColumn<QString>("next");
        QTest::newRow("register") << "/register";
        QTest::newRow("forgot password") << "/forgot-password";
        QTest::newRow("reset password") << "/reset-password?email=sara%40example.com&token=t-1";
    }
    void aSignInErrorStaysWithItsForm()
    {
        QFETCH(QString, next);
        AccountScreens s;
        s.go(QStringLiteral("/login"));
        s.server.setDefault(ScriptedResponse::json(R"({"code":"INVALID_CREDENTIALS","message":"Nope"})", 401));
        typeInto(s.find<QLineEdit>("login-email"), QStringLiteral("sara@example.com"));
        typeInto(s.find<QLineEdit>("login-password"), QStringLiteral("secret"));
        s.find<QAbstractButton>("login-submit")->click();
        // The error has to be showing before the page changes; otherwise the empty banners below
        // would prove nothing.
        QTRY_VERIFY(!s.find<AuthErrorBanner>("auth-error-banner")->text().isEmpty());
        s.go(next);
        // The banner must exist on the next form, so that its empty text means no error and not a
        // missing widget.
        QVERIFY(s.find<AuthErrorBanner>("auth-error-banner"));
        QCOMPARE(s.find<AuthErrorBanner>("auth-error-banner")->text(), QString());
        // Going back must open the form afresh, without the banner text of the earlier attempt.
        s.go(QStringLiteral("/login"));
        QVERIFY(s.screen<LoginScreen>());
        QCOMPARE(s.find<AuthErrorBanner>("auth-error-banner")->text(), QString());
    }

    // The e-mail is valid in each row, so the expected lists hold only name and password errors,
    // from the top field to the bottom one.
    void registrationChecksEveryFieldAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("errors");
        // Seven characters is one short of the minimum. The rows below use eight and get no length
        // error.
        QTest::newRow("seven characters") << "Sara" << "1234567" << "1234567"
                                          << QStringList{"Password must be at least 8 characters."};
        QTest::newRow("mismatch") << "Sara" << "12345678" << "12345679" << QStringList{"Passwords do not match."};
        QTest::newRow("name of spaces") << "   " << "12345678" << "12345678" << QStringList{"Enter your name."};
        // An empty password is reported as missing and not as too short, and the confirmation "x"
        // is still compared with it, so three errors appear together.
        QTest::newRow("everything") << "" << "" << "x"
                                    << QStringList{"Enter your name.", "Enter your password.", "Passwords do not match."};
    }
    void registrationChecksEveryFieldAtOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, errors);
        AccountScreens s;
        s.go(QStringLiteral("/register"));
        QVERIFY(s.screen<RegisterScreen>());
        typeInto(s.find<QLineEdit>("register-name"), name);
        typeInto(s.find<QLineEdit>("register-email"), QStringLiteral("sara@example.com"));
        typeInto(s.find<QLineEdit>("register-password"), password);
        typeInto(s.find<QLineEdit>("register-confirm"), confirmation);
        // The focus is in the confirmation field, the last one typed into, and Enter there submits
        // the form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shownErrors(s), errors);
        QCOMPARE(s.server.count("/auth/register"), 0);
        // A refused form keeps the password, so only the wrong field has to be typed again.
        QCOMPARE(s.find<QLineEdit>("register-password")->text(), password);
    }

    void thePasswordHintAndToggleFollowTheText()
    {
        AccountScreens s(QStringLiteral("fa"));
        s.go(QStringLiteral("/register"));
        auto *row = s.find<AuthPasswordRequirementRow>("register-requirement");
        // The minimum length is written with the Persian digit in this language.
        QCOMPARE(row->text(), QStringLiteral("دست‌کم ۸ نویسه"));
        auto *field = s.find<ObscuredGlassTextField>("register-password");
        // Seven characters leave the requirement unmet; the eighth, typed next, meets it without a
        // submit.
        typeInto(field, QStringLiteral("1234567"));
        QVERIFY(!row->isMet());
        QTest::keyClicks(field, QStringLiteral("8"));
        QVERIFY(row->isMet());
        QVERIFY(field->isObscured());
        // The label names what a press will do, not the present state: it offers to show the
        // password while it is hidden, and to hide it once it is shown.
        QCOMPARE(field->toggleAction()->text(), QStringLiteral("نمایش رمز عبور"));
        field->toggleAction()->trigger();
        QVERIFY(!field->isObscured());
        QCOMPARE(field->toggleAction()->text(), QStringLiteral("پنهان کردن رمز عبور"));
        field->toggleAction()->trigger();
        QVERIFY(field->isObscured());
    }

    void resetWithoutATokenIsIncomplete_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("no token") << "/reset-password?email=sara%40example.com";
        // The query decodes to two spaces, and a blank token counts as none.
        QTest::newRow("token of spaces") << "/reset-password?token=%20%20";
    }
    void resetWithoutATokenIsIncomplete()
    {
        QFETCH(QString, location);
        AccountScreens s;
        s.go(location);
        QCOMPARE(s.screen<ResetPasswordScreen>()->state(), ResetPasswordScreen::State::incomplete);
        // An incomplete link leaves the user a way on: the button leads to the page that sends a
        // new one.
        s.find<QAbstractButton>("reset-request-new")->click();
        QTRY_COMPARE(s.router->location(), QStringLiteral("/forgot-password"));
    }

    void aFinishedResetIsNotAnnouncedAgain()
    {
        AccountScreens s;
        s.go(QStringLiteral("/reset-password?email=sara%40example.com&token=t-1"));
        // The address comes from the link's query, decoded, so only the new password has to be
        // typed.
        QCOMPARE(s.find<QLineEdit>("reset-email")->text(), QStringLiteral("sara@example.com"));
        s.server.enqueue("/auth/reset-password", ScriptedResponse::json("{}"));
        typeInto(s.find<QLineEdit>("reset-password"), QStringLiteral("new-password"));
        typeInto(s.find<QLineEdit>("reset-confirm"), QStringLiteral("new-password"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(s.screen<ResetPasswordScreen>()->state(), ResetPasswordScreen::State::done);
        // The finished page has already told the user of the success, so the sign-in page opened
        // from it must not repeat this in a toast.
        s.find<QAbstractButton>("reset-sign-in")->click();
        QTRY_VERIFY(s.screen<LoginScreen>());
        // Waits until the change of page has ended, so that a toast appearing late would still be
        // seen. If it does not settle, the failure message tells what was underway.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        s.settle();
        QVERIFY(!GlassToast::current(s.view));
    }

    void forgotPasswordShowsWhereTheLinkWent()
    {
        AccountScreens s;
        s.go(QStringLiteral("/forgot-password"));
        // A default reply and not a queued one, since both the first send and the resend need an
        // answer.
        s.server.setDefault(ScriptedResponse::json("{}"));
        typeInto(s.find<QLineEdit>("forgot-email"), QStringLiteral("  sara@example.com "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(s.screen<ForgotPasswordScreen>()->isSent());
        // The page shows the address without the typed spaces.
        QCOMPARE(s.find<GlassLabel>("forgot-sent-email")->text(), QStringLiteral("sara@example.com"));
        s.find<QAbstractButton>("forgot-resend")->click();
        // One request for the submit and one for the resend; a total of two also shows that the
        // form sent nothing else.
        QTRY_COMPARE(s.server.requests().size(), 2);
        QTRY_VERIFY(GlassToast::current(s.view));
    }

    void googleSignInShowsOnlyWhereItCanWork_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("sample");
        for (const QString location : {"/login", "/register"}) {
            // This build carries the placeholder Google client: a service session cannot
            // sign in with Google, the sample catalogue signs in on this machine.
            QTest::newRow(qPrintable(location + " service")) << location << false;
            QTest::newRow(qPrintable(location + " sample")) << location << true;
        }
    }
    void googleSignInShowsOnlyWhereItCanWork()
    {
        QFETCH(QString, location);
        QFETCH(bool, sample);
        // Made before the screens and only for the sample rows. Being declared first, it also
        // stays in force until the screens are gone.
        std::optional<ScopedSampleCatalogue> sampleCatalogue;
        if (sample)
            sampleCatalogue.emplace();
        AccountScreens s;
        s.go(location);
        // Shows that the form itself has loaded, so a missing Google button cannot be blamed on a
        // missing page.
        QVERIFY(s.find<QWidget>(location == "/login" ? "login-submit" : "register-submit"));
        QCOMPARE(s.find<QWidget>("auth-google") != nullptr, sample);
        // The divider belongs to the Google button: without the button, none may be left standing
        // on its own.
        QCOMPARE(s.view->currentPage()->findChildren<AuthOrDivider *>().size(), sample ? 1 : 0);
    }

    // Every error a form shows stands under its own field, between it and the next one,
    // whole; the fields keep their joined corners around it.
    void errorsStandUnderTheirFields_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("errors");
        for (const QString language : {"en", "fa"}) {
            // Starts a row named after language and location and fills the first two columns; the
            // lines below stream in the typed texts and the number of errors.
            const auto row = [&language](const char *location) -> QTestData & {
                return QTest::newRow(qPrintable(language + QLatin1String(location))) << language << QString(location);
            };
            // The texts go to the fields from top to bottom. Here a malformed e-mail and an empty
            // password give two errors.
            row("/login") << QStringList{"bad-email", ""} << 2;
            // Three empty fields and a confirmation that does not match the empty password give
            // four errors.
            row("/register") << QStringList{"", "", "", "x"} << 4;
            // An empty e-mail, a password of seven characters and a confirmation that differs give
            // three errors.
            row("/reset-password?token=t") << QStringList{"", "1234567", "x"} << 3;
            row("/forgot-password") << QStringList{"bad-email"} << 1;
        }
    }
    void errorsStandUnderTheirFields()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QStringList, typed);
        QFETCH(int, errors);
        AccountScreens s(language, QSize(720, 1000));
        s.go(location);
        auto *group = s.view->currentPage()->findChild<AuthFieldGroup *>();
        QVERIFY(group);
        QList<GlassTextField *> fields = group->findChildren<GlassTextField *>();
        // findChildren goes by the object tree and not by position, so the fields are sorted by
        // height to line up with the typed texts and with the neighbour checks below.
        std::sort(fields.begin(), fields.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        // Has to hold before the loop, which uses the same index for both lists.
        QCOMPARE(fields.size(), typed.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            typeInto(fields[i], typed[i]);
        QTest::keyClick(fields.last(), Qt::Key_Return);
        QCOMPARE(shownErrors(s).size(), errors);

        QWidget *page = s.view->currentPage();
        // Maps a widget's rectangle to the page, so that widgets with different parents can be
        // compared.
        const auto rectIn = [page](const QWidget *widget) { return QRect(widget->mapTo(page, QPoint()), widget->size()); };
        for (auto *error : page->findChildren<AuthFieldError *>()) {
            if (error->isHidden())
                continue;
            // Field and error are paired by object name: "login-email" goes with
            // "login-email-error". An error without a matching field fails the test.
            const auto field = std::find_if(fields.cbegin(), fields.cend(), [error](const QWidget *field) {
                return field->objectName() + QStringLiteral("-error") == error->objectName();
            });
            QVERIFY2(field != fields.cend(), qPrintable(error->objectName()));
            const QRect message = rectIn(error->label());
            QVERIFY2(message.top() > rectIn(*field).bottom(), qPrintable(error->objectName()));
            // The last field has no neighbour below it, so only its upper bound is checked.
            if (field + 1 != fields.cend())
                QVERIFY2(message.bottom() < rectIn(*(field + 1)).top(), qPrintable(error->objectName()));
            // A label lower than its wrapped text needs at this width would cut off the message.
            QVERIFY2(error->label()->height() >= error->label()->heightForWidth(error->label()->width()),
                     qPrintable(error->objectName()));
        }
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const GlassShape shape = fields[i]->shape();
            // The expected corners follow from the field's place and the number of fields alone,
            // so an error opening between two fields must not change them.
            const GlassShape joined = AuthFieldGroup::shapeFor(int(i), int(fields.size()));
            QCOMPARE(shape.radius(), joined.radius());
            QCOMPARE(shape.bottomRadius(), joined.bottomRadius());
        }
        // Drops the leading slash and the query, so "/reset-password?token=t" gives
        // "reset-password" for the file name.
        const QString name = location.mid(1).section('?', 0, 0);
        QVERIFY(zel::test::writeScreenshot(s.shot(), QStringLiteral("auth-errors-%1-%2.png").arg(name, language)));
    }

    // Four pages in two languages make eight pictures. The token is there so that the reset page
    // shows its form.
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        for (const QString language : {"en", "fa"}) {
            for (const QString location : {"/login", "/register", "/forgot-password", "/reset-password?token=t"})
                QTest::newRow(qPrintable(language + location)) << language << location;
        }
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        AccountScreens s(language, QSize(720, 1000));
        s.go(location);
        // Persian has to mirror the page, which is checked here because the picture itself is
        // written and not compared.
        QCOMPARE(s.view->currentPage()->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        const QString name = location.mid(1).section('?', 0, 0);
        QVERIFY(zel::test::writeScreenshot(s.shot(), QStringLiteral("auth-%1-%2.png").arg(name, language)));
    }
};

// Starts an application with widget support, which these pages need for focus, key events and
// rendering.
QTEST_MAIN(AuthScreensTest)
#include "tst_auth_screens.moc"

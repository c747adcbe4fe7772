// test-needs: session-bus display
#include "KeyFlows.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QtTest>

using namespace zel::test;

namespace {

// The shown message of this text (a message cannot take the focus); empty when none or
// several show.
QJsonObject shownMessage(WholeApp &app, const QString &text)
{
    const QJsonArray found = app.find({{"text", text}, {"any", true}}).found();
    return found.size() == 1 ? found.first().toObject() : QJsonObject();
}

QRect messageRect(WholeApp &app, const QString &text) { return shownRect(app, {{"text", text}, {"any", true}}); }

QRect fieldRect(WholeApp &app, const QString &name) { return shownRect(app, {{"name", name}}); }

// Whether the message stands under the field and above the one after it (when there is
// one): the user reads it as that field's.
bool standsUnder(const QRect &message, const QRect &field, const QRect &next = QRect())
{
    return !message.isEmpty() && !field.isEmpty() && message.top() > field.bottom()
           && (next.isNull() || message.bottom() < next.top());
}

// What a reader says of the field after its name: its error, else what it is for.
QString describedAs(WholeApp &app, const QString &field)
{
    const QJsonArray found = app.find({{"name", field}}).found();
    return found.size() == 1 ? found.first().toObject().value("described").toString() : QStringLiteral("<no field>");
}

// The messages read out as they appeared since the last look.
QStringList alerts(WholeApp &app)
{
    QStringList read;
    for (const QJsonValue &event : app.heard().heard()) {
        if (event.toObject().value("alert").toBool())
            read << event.toObject().value("spoken").toString();
    }
    return read;
}

QByteArray where(const char *what, const QRect &message, const QRect &field, const QRect &next)
{
    return QStringLiteral("%1 at %2..%3, field %4..%5, next %6")
        .arg(QLatin1String(what))
        .arg(message.top())
        .arg(message.bottom())
        .arg(field.top())
        .arg(field.bottom())
        .arg(next.top())
        .toUtf8();
}

}

// A sign-in or registration form sent with a wrong field shows that field's error right
// under it, between it and the next field, in either language, by keys alone; a screen
// reader hears it too: the error is the field's description and is read out as it
// appears.
class ErrorsUnderFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void eachErrorStandsUnderItsField_data() { addLanguageRows(); }
    void eachErrorStandsUnderItsField()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const auto at = [&app](const QString &path) {
            return app.waitFor([&path](const AppState &state) { return state.location().startsWith(path); });
        };
        const auto &texts = shownTexts(app);
        QVERIFY2(activateByKeys(app, texts.homeHeaderSignIn) && at("/auth")
                     && activateByKeys(app, texts.hubSignIn) && at("/login"),
                 app.lastState().dump() + app.output());

        // A wrong address and a password: the address's error, between the two fields.
        QVERIFY2(walkTo(app, Control::named("login-email")), app.lastState().dump().constData());
        app.type(QStringLiteral("bad-email"));
        QVERIFY2(focusIs(app.press({"Down"}), "login-password"), app.lastState().dump().constData());
        app.type(QStringLiteral("x"));
        alerts(app);
        app.press({"Return"});
        QCOMPARE(describedAs(app, "login-email"), QString(texts.authValidationEmailInvalid));
        QVERIFY(describedAs(app, "login-password") != texts.authValidationPasswordRequired);
        QCOMPARE(alerts(app), QStringList{texts.authValidationEmailInvalid});
        QRect email = fieldRect(app, "login-email");
        QRect password = fieldRect(app, "login-password");
        const QRect emailError = messageRect(app, texts.authValidationEmailInvalid);
        QVERIFY2(standsUnder(emailError, email, password), where("email error", emailError, email, password));
        QVERIFY(shownMessage(app, texts.authValidationEmailInvalid).value("in_view").toBool());
        QVERIFY(shownMessage(app, texts.authValidationPasswordRequired).isEmpty());

        // The address mended, the password emptied: the password's error, under it.
        QVERIFY2(focusIs(app.press({"Up"}), "login-email"), app.lastState().dump().constData());
        app.press({"End"});
        app.type(QStringLiteral("@example.com"));
        QVERIFY2(focusIs(app.press({"Down"}), "login-password"), app.lastState().dump().constData());
        app.press({"End", "Backspace"});
        app.press({"Return"});
        QVERIFY(describedAs(app, "login-email") != texts.authValidationEmailInvalid);
        QCOMPARE(describedAs(app, "login-password"), QString(texts.authValidationPasswordRequired));
        QCOMPARE(alerts(app), QStringList{texts.authValidationPasswordRequired});
        email = fieldRect(app, "login-email");
        password = fieldRect(app, "login-password");
        const QRect forgot = fieldRect(app, "login-forgot");
        const QRect passwordError = messageRect(app, texts.authValidationPasswordRequired);
        QVERIFY2(standsUnder(passwordError, password, forgot), where("password error", passwordError, password, forgot));
        QVERIFY(shownMessage(app, texts.authValidationPasswordRequired).value("in_view").toBool());
        QVERIFY(shownMessage(app, texts.authValidationEmailInvalid).isEmpty());

        // Registration: a short password's error under it, the mismatch under the
        // confirmation.
        QVERIFY2(activate(app, Control::named("login-to-register")) && at("/register"), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("register-name")), app.lastState().dump().constData());
        const QStringList typed{QStringLiteral("Sara"), QStringLiteral("sara@example.com"), QStringLiteral("1234567"),
                                QStringLiteral("12345679")};
        const QStringList fields{"register-name", "register-email", "register-password", "register-confirm"};
        for (qsizetype i = 0; i < typed.size(); ++i) {
            QVERIFY2(focusIs(app.lastState(), fields[i]), app.lastState().dump().constData());
            app.type(typed[i]);
            app.press({i + 1 < typed.size() ? "Down" : "Return"});
        }
        const QRect newPassword = fieldRect(app, "register-password");
        const QRect confirmation = fieldRect(app, "register-confirm");
        const QRect submit = fieldRect(app, "register-submit");
        const QRect tooShort = messageRect(app, texts.authValidationPasswordTooShort);
        const QRect mismatch = messageRect(app, texts.authPasswordsMismatch);
        QVERIFY2(standsUnder(tooShort, newPassword, confirmation), where("too short", tooShort, newPassword, confirmation));
        QVERIFY2(standsUnder(mismatch, confirmation, submit), where("mismatch", mismatch, confirmation, submit));
        QCOMPARE(describedAs(app, "register-password"), QString(texts.authValidationPasswordTooShort));
        QCOMPARE(describedAs(app, "register-confirm"), QString(texts.authPasswordsMismatch));
        const QStringList read = alerts(app);
        QVERIFY2(read.contains(texts.authValidationPasswordTooShort) && read.contains(texts.authPasswordsMismatch),
                 qPrintable(read.join(u'|')));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ErrorsUnderFieldsTest)
#include "tst_errors_under_fields.moc"

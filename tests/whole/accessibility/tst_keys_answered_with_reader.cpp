// test-needs: session-bus display
#include "AccessibilityBusReader.h"
#include "ArrowWalk.h"
#include "SampleAppWithReader.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

// With a screen reader on the accessibility bus, Qt's bridge holds every key back until
// the reader's registry has seen it. A press is still answered with what its key did:
// each answer below is read once, never waited on, from the home page's Sign in through
// the sign-in form and back, in either language.
class KeysAnsweredWithReaderTest : public QObject {
    Q_OBJECT

private slots:
    void everyAnswerShowsWhatItsKeyDid_data() { addLanguageRows(); }
    void everyAnswerShowsWhatItsKeyDid()
    {
        QFETCH(QString, language);
        SampleAppWithReader run;
        WholeApp &app = run.app;
        QVERIFY2(run.start(language), app.lastState().dump() + app.output());
        const zel::AppLocalizations &texts = shownTexts(app);
        const auto pressOn = [&app](const Control &control, const QString &key) {
            return walkTo(app, control) ? app.press({key}) : AppState{};
        };

        AppState answer = pressOn(Control::showing(texts.homeHeaderSignIn), QStringLiteral("Return"));
        QVERIFY2(answer.location() == QLatin1String("/auth"), answer.dump().constData());
        answer = pressOn(Control::showing(texts.hubSignIn), QStringLiteral("Return"));
        QVERIFY2(answer.location().startsWith(QLatin1String("/login")), answer.dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("login-email"))), app.lastState().dump().constData());
        answer = app.type(ScriptedService::email);
        QVERIFY2(answer.focusText() == ScriptedService::email, answer.dump().constData());
        answer = app.press({QStringLiteral("Down")});
        QVERIFY2(focusIs(answer, QStringLiteral("login-password")), answer.dump().constData());
        answer = app.press({QStringLiteral("Escape")});
        QVERIFY2(!answer.location().startsWith(QLatin1String("/login")), answer.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(KeysAnsweredWithReaderTest)
#include "tst_keys_answered_with_reader.moc"

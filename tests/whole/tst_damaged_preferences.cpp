// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

namespace {

const QString kRestored = QStringLiteral("فایل تنظیمات آسیب دیده بود؛ تنظیمات شما همان‌گونه که آخرین بار ذخیره شد بازگردانده شد.");
const QString kPinHash = QStringLiteral("auth.profile_switch_pin_hash");

bool atHome(const AppState &state) { return state.started() && state.location() == "/"; }

}

class DamagedPreferencesTest : public QObject {
    Q_OBJECT

private slots:
    // One character appended to the settings file: the next start keeps the language,
    // the finished onboarding and the exit PIN from the last good copy and says so once.
    void aDamagedSettingsFileIsRestoredFromItsLastGoodCopy()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        app.setPreference("settings.language_code", "fa");
        app.setPreference(kPinHash, "a1b2");
        app.setPreference("auth.profile_switch_pin_salt", "salt");
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor(atHome), app.lastState().dump() + app.output());
        QVERIFY(!app.lastState().shows(kRestored));
        QCOMPARE(app.terminate(), 0);

        QFile file(app.preferencesPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return atHome(state) && state.shows(kRestored); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(app.preferences().value(kPinHash).toString(), QStringLiteral("a1b2"));
        QCOMPARE(app.preferences().value("settings.language_code").toString(), QStringLiteral("fa"));
        QVERIFY(QFile::exists(app.preferencesPath() + ".corrupt"));
        QCOMPARE(app.terminate(), 0);

        // Said once: the start after it reads its file and opens home in silence. The
        // notice would come as the window first shows, before home settles.
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor(atHome), app.lastState().dump() + app.output());
        QVERIFY2(!app.state().shows(kRestored), app.lastState().dump().constData());
        QCOMPARE(app.preferences().value(kPinHash).toString(), QStringLiteral("a1b2"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(DamagedPreferencesTest)
#include "tst_damaged_preferences.moc"

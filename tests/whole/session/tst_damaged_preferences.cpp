// test-needs: session-bus display
// test-runs: long
#include "ScriptedService.h"
#include "SettingsDamage.h"
#include "WholeApp.h"

#include <QFileInfo>
#include <QtTest>

using namespace zel::test;

namespace {

// Starts the app three times on one settings file: undamaged, after the damage its row names, and
// once more. The file is touched only between runs, after the app has exited with 0. The second
// start must show this notice and hold the saved values again; the third must hold them without
// the notice. The text is Persian because the test saves "fa" as the language, so seeing it also
// shows that the language came back.
const QString kRestored = QStringLiteral("فایل تنظیمات آسیب دیده بود؛ تنظیمات شما همان‌گونه که آخرین بار ذخیره شد بازگردانده شد.");
const QString kPinHash = QStringLiteral("auth.profile_switch_pin_hash");

bool atHome(const AppState &state) { return state.started() && state.location() == "/"; }

enum class Damage { appended, linkToDevice, folder, deleted, deletedWithKeptApartAFolder };

}

// Test columns hold their values as QVariant, so the enum has to be known to Qt's meta-type
// system. The macro specialises a template and must stay at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Damage)

class DamagedPreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void aDamagedSettingsFileIsRestoredFromItsLastGoodCopy_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("one character appended") << Damage::appended;
        QTest::newRow("a link to a device") << Damage::linkToDevice;
        QTest::newRow("a folder") << Damage::folder;
        QTest::newRow("deleted") << Damage::deleted;
        QTest::newRow("deleted, kept-apart.json a folder") << Damage::deletedWithKeptApartAFolder;
    }

    // The settings file damaged, replaced or deleted: the next start keeps the language,
    // the finished onboarding and the exit PIN from the last good copy and says so once.
    void aDamagedSettingsFileIsRestoredFromItsLastGoodCopy()
    {
        QFETCH(Damage, damage);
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

        const QString path = app.preferencesPath();
        const qint64 cap = 0; // no row here is about the size
        switch (damage) {
        // The braces end the QFile's life before the break: its destructor closes the file, which
        // puts the extra byte on disk before the app starts again.
        case Damage::appended: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("x");
            break;
        }
        case Damage::linkToDevice: QVERIFY(damageStoreFile(path, StoreFileDamage::linkToDevice, cap)); break;
        case Damage::folder: QVERIFY(damageStoreFile(path, StoreFileDamage::folder, cap)); break;
        case Damage::deleted: QVERIFY(damageStoreFile(path, StoreFileDamage::deleted, cap)); break;
        case Damage::deletedWithKeptApartAFolder:
            QVERIFY(damageStoreFile(path, StoreFileDamage::deleted, cap));
            QVERIFY(damageStoreFile(QFileInfo(path).dir().filePath("kept-apart.json"), StoreFileDamage::folder, cap));
            break;
        }

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return atHome(state) && state.shows(kRestored); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(app.preferences().value(kPinHash).toString(), QStringLiteral("a1b2"));
        QCOMPARE(app.preferences().value("settings.language_code").toString(), QStringLiteral("fa"));
        // Only a row that leaves something at the path, be it a changed file, a link or a folder,
        // gives the app anything to set aside. For the two deleted rows this is false, and a
        // ".corrupt" entry would fail the comparison.
        const bool setAside = damage != Damage::deleted && damage != Damage::deletedWithKeptApartAFolder;
        // QFileInfo::exists follows a link and is false when its target is missing, so the link
        // itself is asked about too.
        QCOMPARE(QFileInfo::exists(path + ".corrupt") || QFileInfo(path + ".corrupt").isSymLink(), setAside);
        // isFile also follows links, so the second check makes sure that a real file stands at the
        // path again, not a link to one.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QCOMPARE(app.terminate(), 0);

        // Said once: the start after it reads its file and opens home in silence. The
        // notice would come as the window first shows, before home settles.
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor(atHome), app.lastState().dump() + app.output());
        QVERIFY2(!app.state().shows(kRestored), app.lastState().dump().constData());
        // Read again after the quiet start, so a missing notice can't hide a lost PIN.
        QCOMPARE(app.preferences().value(kPinHash).toString(), QStringLiteral("a1b2"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DamagedPreferencesTest)
#include "tst_damaged_preferences.moc"

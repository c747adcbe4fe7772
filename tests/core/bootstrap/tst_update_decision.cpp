/*
 * Checks the path from version text to update decision: texts are parsed into versions, the
 * versions are ordered, and an installed one is weighed against the minimum and latest of a remote
 * configuration. Table-driven slots come in pairs: Qt Test runs the one ending in _data first,
 * then calls the other once per row. In the text tables an empty expected string stands for a
 * refusal. The slots share no state, so their order does not matter.
 */
#include "core/bootstrap/RemoteConfig.h"
#include "core/bootstrap/SemVer.h"
#include "core/bootstrap/UpdateDecision.h"
#include "core/version/PackageInfo.h"

#include <QTest>

using namespace zel;

// Lets the enum be a column type, since QTest::addColumn and QFETCH need a type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(zel::UpdateDecisionKind)

namespace {

SemVer version(const char *text)
{
    const auto parsed = SemVer::tryParse(QString::fromLatin1(text));
    // Stops the whole test program, so a mistyped literal shows up as such and not as a wrong
    // comparison.
    if (!parsed)
        qFatal("not a version: %s", text);
    return *parsed;
}

}

class UpdateDecisionTest : public QObject {
    Q_OBJECT
private slots:
    void parsesOnlyWholeSemanticVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // toString, empty: refused
        QTest::newRow("release") << "1.4.0" << "1.4.0";
        QTest::newRow("pre-release") << "1.0.0-rc.1" << "1.0.0-rc.1";
        QTest::newRow("build metadata dropped") << "1.0.0-beta+exp.sha.5114f85" << "1.0.0-beta";
        QTest::newRow("zeros") << "0.0.0" << "0.0.0";
        QTest::newRow("two parts") << "1.4" << "";
        QTest::newRow("leading zero") << "01.4.0" << "";
        QTest::newRow("prefix v") << "v1.4.0" << "";
        QTest::newRow("empty identifier") << "1.0.0-rc..1" << "";
        QTest::newRow("white space") << " 1.0.0" << "";
        QTest::newRow("too large") << "99999999999999999999999.0.0" << "";
    }
    void parsesOnlyWholeSemanticVersions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto parsed = SemVer::tryParse(text);
        QCOMPARE(parsed.has_value(), !expected.isEmpty());
        if (parsed)
            QCOMPARE(parsed->toString(), expected);
    }

    void ordersByPrecedence()
    {
        // Strictly ascending, so the list position is the expected order. beta.2 stands before
        // beta.11 because numeric identifiers compare as numbers, and 1.0.0 comes after its own
        // pre-releases.
        const QList<SemVer> ascending{version("1.0.0-alpha"), version("1.0.0-alpha.1"), version("1.0.0-alpha.beta"),
                                      version("1.0.0-beta"),  version("1.0.0-beta.2"),  version("1.0.0-beta.11"),
                                      version("1.0.0-rc.1"),  version("1.0.0"),         version("1.0.1"),
                                      version("1.1.0"),       version("2.0.0"),         version("10.0.0")};
        for (qsizetype i = 0; i < ascending.size(); ++i) {
            for (qsizetype j = 0; j < ascending.size(); ++j) {
                const SemVer &a = ascending[i];
                const SemVer &b = ascending[j];
                // Each pair is checked both ways round, and each version against itself: for i = 2
                // and j = 5, < must hold while > and == must not.
                QVERIFY2((a < b) == (i < j) && (a > b) == (i > j) && (a == b) == (i == j),
                         qPrintable(a.toString() + QStringLiteral(" vs ") + b.toString()));
            }
        }
        QVERIFY(version("1.0.0+1") == version("1.0.0+2"));
        // Both identifiers exceed the 64-bit range and differ only in the last digit, so a
        // comparison that overflowed or rounded would miss the difference.
        QVERIFY(version("1.0.0-99999999999999999999") > version("1.0.0-99999999999999999998"));
    }

    void decidesOnUpdates_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<UpdateDecisionKind>("expected");
        // 1.2.0 is below the minimum 1.3.0, which forces the update even though both flags are
        // false.
        QTest::newRow("below minimum, updates off") << "1.2.0" << "1.3.0" << "1.4.0" << false << false << UpdateDecisionKind::mandatory;
        QTest::newRow("at latest") << "1.3.0" << "1.3.0" << "1.3.0" << true << true << UpdateDecisionKind::none;
        QTest::newRow("above latest") << "1.5.0" << "1.3.0" << "1.4.0" << true << true << UpdateDecisionKind::none;
        QTest::newRow("optional") << "1.3.0" << "1.3.0" << "1.4.0" << true << false << UpdateDecisionKind::optional;
        QTest::newRow("mandatory") << "1.3.0" << "1.3.0" << "1.4.0" << true << true << UpdateDecisionKind::mandatory;
        QTest::newRow("disabled") << "1.3.0" << "1.3.0" << "1.4.0" << false << true << UpdateDecisionKind::none;
        // 1.3.0-rc.1 precedes 1.3.0, so the release candidate of the minimum is itself too old.
        QTest::newRow("pre-release of minimum") << "1.3.0-rc.1" << "1.3.0" << "1.3.0" << false << false << UpdateDecisionKind::mandatory;
    }
    void decidesOnUpdates()
    {
        QFETCH(QString, installed);
        QFETCH(QString, minimum);
        QFETCH(QString, latest);
        QFETCH(bool, enabled);
        QFETCH(bool, mandatory);
        QFETCH(UpdateDecisionKind, expected);
        RemoteConfig config;
        // The optionals are dereferenced unchecked, so the version texts in the table must parse.
        config.minimumSupportedVersion = *SemVer::tryParse(minimum);
        config.update.latestVersion = *SemVer::tryParse(latest);
        config.update.enabled = enabled;
        config.update.mandatory = mandatory;
        config.update.releaseNotes = {QStringLiteral("note")};
        const UpdateDecision decision = evaluateUpdate(config, *SemVer::tryParse(installed));
        QCOMPARE(decision.kind, expected);
        // The update section comes back unchanged whatever the kind, even for none; the note set
        // above makes a lost or replaced section visible.
        QCOMPARE(decision.update, config.update);
    }

    void readsTheInstalledVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build number cut") << "1.4.0+77" << "1.4.0";
        QTest::newRow("trimmed") << " 1.4.0 \n" << "1.4.0";
        QTest::newRow("two parts") << "1.4" << "";
        QTest::newRow("leading zero") << "01.4.0" << "";
        QTest::newRow("empty") << "" << "";
    }
    void readsTheInstalledVersion()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto installed = readInstalledVersion([text] { return text; });
        // A null QString equals an empty one, so a refused version matches the empty expected
        // text.
        QCOMPARE(installed ? installed->toString() : QString(), expected);
    }

    // An exception from the provider does not reach the caller; it gives an empty optional, the
    // same result as unreadable text.
    void anUnreadableVersionIsNone()
    {
        QVERIFY(!readInstalledVersion([]() -> QString { throw std::runtime_error("no package information"); }));
    }

    void theRunningApplicationHasAReadableVersion()
    {
        QVERIFY(readInstalledVersion(installedVersionString).has_value());
        QVERIFY(!appPackageInfo().buildNumber.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UpdateDecisionTest)
#include "tst_update_decision.moc"

/*
 * Exercises three small platform helpers without a real desktop: the port that opens external
 * links, the legal page addresses and the availability of settings rows. The link tests inject a
 * launcher function, so they see both the port's answer and which links would have reached the
 * system. The other tests call static functions and compare plain values.
 */
#include "base/AppException.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/platform/LegalLinks.h"
#include "core/platform/SettingsAvailability.h"
#include "l10n/AppLocalizations.h"

#include <BrandConfig.h>
#include <QCoroTask>
#include <QTest>

using namespace zel;

class PlatformPortsTest : public QObject {
    Q_OBJECT
private slots:
    void linkPortOpensOnlyWebAndMailLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://zelvanta.example/checkout?id=1" << true;
        QTest::newRow("http") << "http://example.org/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << true;
        QTest::newRow("mailto") << "mailto:help@zelvanta.example" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom handler") << "vlc://stream" << false;
        QTest::newRow("ftp") << "ftp://example.org/file" << false;
        // This parses as a valid URL with an accepted scheme, so only a host check turns it away;
        // mailto links pass without a host.
        QTest::newRow("web without host") << "https:///path" << false;
        QTest::newRow("relative") << "/movie/1" << false;
        QTest::newRow("not a link") << "http://exa mple.org" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
    }

    void linkPortOpensOnlyWebAndMailLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QList<QUrl> launched;
        // The launcher accepts whatever it gets, so a false result can only come from the port
        // refusing the link.
        LauncherExternalLinkPort port([&](const QUrl &url) {
            launched.append(url);
            return true;
        });
        QCOMPARE(QCoro::waitFor(port.openExternal(link)), opened);
        QCOMPARE(launched.size(), opened ? 1 : 0);
    }

    void linkPortPassesOnTheDesktopsAnswerAndItsFailures()
    {
        LauncherExternalLinkPort declining([](const QUrl &) { return false; });
        QCOMPARE(QCoro::waitFor(declining.openExternal("https://example.org/")), false);
        // The exception must end inside the port as false; if it escaped, it would fail the test.
        LauncherExternalLinkPort failing([](const QUrl &) -> bool { throw AppException(QStringLiteral("no browser")); });
        QCOMPARE(QCoro::waitFor(failing.openExternal("https://example.org/")), false);
    }

    void legalPagesFollowTheLanguage()
    {
        const QString site = QStringLiteral("https://") + QString::fromUtf8(brand::kBrandDomain);
        QCOMPARE(LegalLinks::termsUrl(QLocale("en_GB")), site + "/en/tos/");
        QCOMPARE(LegalLinks::privacyUrl(QLocale("en")), site + "/en/privacy/");
        // Only English gets its own pages; German falls back to the /fa/ path.
        QCOMPARE(LegalLinks::termsUrl(QLocale("de")), site + "/fa/tos/");
        QCOMPARE(LegalLinks::privacyUrl(QLocale("fa_IR")), site + "/fa/privacy/");
    }

    void everySettingsRowIsAvailableHere()
    {
        // The casts rely on the enumerators being contiguous, and a row placed outside these two
        // ends would not be checked.
        for (int row = int(SettingsRowId::notificationsPush); row <= int(SettingsRowId::downloadsPrefetchCount); ++row) {
            QCOMPARE(SettingsAvailability::reasonFor(SettingsRowId(row), appLocalizationsEn()), std::nullopt);
            QCOMPARE(SettingsAvailability::reasonFor(SettingsRowId(row), appLocalizationsFa()), std::nullopt);
        }
    }
};

QTEST_GUILESS_MAIN(PlatformPortsTest)
#include "tst_platform_ports.moc"

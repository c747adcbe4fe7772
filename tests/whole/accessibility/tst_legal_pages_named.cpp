// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel;
using namespace zel::test;

// Settings' Privacy Policy and Terms of Service on a desktop with no browser: the sheet
// offers the page's address, and a reader names that field after the page it leads to.
class LegalPagesNamedTest : public QObject {
    Q_OBJECT

private slots:
    // The row column holds the object name of a settings row. The test uses it both to find the
    // control and to pick the title it expects, so a further page needs its own branch there as
    // well as a row here.
    void theAddressOfALegalPageIsNamedAfterIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("row");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s privacy", language) << QString::fromLatin1(language) << QStringLiteral("account-privacy-policy");
            QTest::addRow("%s terms", language) << QString::fromLatin1(language) << QStringLiteral("account-terms-of-service");
        }
    }
    void theAddressOfALegalPageIsNamedAfterIt()
    {
        QFETCH(QString, language);
        QFETCH(QString, row);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        // Has to come before the start: the program looks for the variable once while setting
        // itself up, and its mere presence makes the link port refuse links, whatever the value.
        app.setEnvironment(QStringLiteral("ZEL_TEST_NO_BROWSER"), QStringLiteral("1"));
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const AppLocalizations &texts = shownTexts(app);
        // Every row name other than the privacy one is taken for the terms page.
        const QString page = row == QLatin1String("account-privacy-policy") ? QString(texts.settingsPrivacyPolicy)
                                                                             : QString(texts.settingsTermsOfService);
        app.open(QStringLiteral("/settings"));
        QVERIFY2(activate(app, Control::named(row)), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("legal-link-url"))), app.lastState().dump().constData());
        // One snapshot serves both checks, so the spoken name and the address shown belong to the
        // same moment and the same field.
        const AppState address = app.state();
        QVERIFY2(address.focus().value(QLatin1String("spoken")).toString() == page, address.dump().constData());
        // The refused link is still recorded. Exactly one may be there, and the field must show
        // that very address.
        QVERIFY2(address.links().size() == 1 && address.focusText() == address.links().first(), address.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(LegalPagesNamedTest)
#include "tst_legal_pages_named.moc"

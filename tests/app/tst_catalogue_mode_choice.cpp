/*
 * Checks how the catalogue mode follows from two inputs, a flag for a configured service and the
 * program's arguments. The table expects the service only when the flag is true and the switch is
 * absent; every other pairing gives the sample. A last test leaves out the flag, so the answer
 * comes from the build's own settings.
 */
#include "app/startup/CatalogueModeChoice.h"

#include <QTest>

using namespace zel;

class CatalogueModeChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void theBuildAndTheSwitchChooseTheMode_data()
    {
        QTest::addColumn<bool>("serviceConfigured");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CatalogueMode>("mode");
        const QStringList plain{"zelvanta"};
        const QStringList forced{"zelvanta", "--sample-catalogue"};
        QTest::newRow("placeholder build") << false << plain << CatalogueMode::sample;
        QTest::newRow("placeholder build, switch") << false << forced << CatalogueMode::sample;
        QTest::newRow("operator's build") << true << plain << CatalogueMode::service;
        QTest::newRow("operator's build, switch") << true << forced << CatalogueMode::sample;
        // "--sample" is just the beginning of "--sample-catalogue", so this row fails if the
        // switch is ever matched by prefix instead of as a whole argument.
        QTest::newRow("operator's build, other argument") << true << QStringList{"zelvanta", "--sample"}
                                                          << CatalogueMode::service;
    }
    void theBuildAndTheSwitchChooseTheMode()
    {
        QFETCH(bool, serviceConfigured);
        QFETCH(QStringList, arguments);
        QFETCH(CatalogueMode, mode);
        QCOMPARE(catalogueModeFor(arguments, serviceConfigured), mode);
    }

    // The build of this suite keeps the placeholder settings.
    void thisBuildHasNoServiceConfigured() { QCOMPARE(catalogueModeFor({"zelvanta"}), CatalogueMode::sample); }
};

QTEST_GUILESS_MAIN(CatalogueModeChoiceTest)
#include "tst_catalogue_mode_choice.moc"

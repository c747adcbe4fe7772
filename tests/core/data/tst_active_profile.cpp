/*
 * Checks the process-wide notifier that holds the active profile's id, and the lookup of sample
 * profiles by id. The notifier is shared by all the tests here, so each one that changes it must
 * put it back.
 */
#include "core/data/ActiveProfile.h"
#include "core/data/DemoProfile.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;

class ActiveProfileTest : public QObject {
    Q_OBJECT
private slots:
    void startsAsTheFirstSampleProfile()
    {
        ValueNotifier<QString> &active = activeProfileId();
        QCOMPARE(active.value(), QStringLiteral("p1"));
        QCOMPARE(&activeProfileId(), &active);

        QSignalSpy changes(&active, &ChangeNotifier::changed);
        // Setting the value already held emits nothing, so two calls give one signal.
        active.setValue(QStringLiteral("p1"));
        active.setValue(QStringLiteral("p3"));
        QCOMPARE(changes.count(), 1);
        // A later test expects "p1" from this same notifier.
        active.setValue(QStringLiteral("p1"));
    }

    void testsCanInstallTheirOwnValue()
    {
        ValueNotifier<QString> own(QStringLiteral("p2"));
        setActiveProfileIdNotifier(&own);
        QCOMPARE(activeProfileId().value(), QStringLiteral("p2"));
        // Uninstalls the local notifier before it goes out of scope; the built-in one then answers
        // again with its own value.
        setActiveProfileIdNotifier(nullptr);
        QCOMPARE(activeProfileId().value(), QStringLiteral("p1"));
    }

    void sampleProfilesAreFoundById()
    {
        QCOMPARE(demoProfiles().size(), 3);
        QCOMPARE(demoProfileById(QStringLiteral("p3")).value_or(DemoProfile()).name, QStringLiteral("Kids"));
        QCOMPARE(demoProfileById(QStringLiteral("p1")).value_or(DemoProfile()).id, QStringLiteral("p1"));
        QVERIFY(!demoProfileById(QStringLiteral("p9")));
        QVERIFY(!demoProfileById(QString()));
    }
};

QTEST_GUILESS_MAIN(ActiveProfileTest)
#include "tst_active_profile.moc"

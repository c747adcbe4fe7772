#include "base/ProcessServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>

using namespace zel;

namespace {

// Writes its name into the shared log when it goes.
class ReleaseLoggedService {
public:
    ReleaseLoggedService(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~ReleaseLoggedService() { m_log.append(m_name); }

private:
    QString m_name;
    QStringList &m_log;
};

QStringList ownerReleaseLog;

ReleaseLoggedService &ownedStore()
{
    return ProcessServices::get([] { return std::make_unique<ReleaseLoggedService>(QStringLiteral("store"), ownerReleaseLog); });
}

// Needs the store while it is built, so it must go before it.
struct OwnedSettings {
    ReleaseLoggedService &backing = ownedStore();
    ReleaseLoggedService logged{QStringLiteral("settings"), ownerReleaseLog};
};

OwnedSettings &ownedSettings()
{
    return ProcessServices::get([] { return std::make_unique<OwnedSettings>(); });
}

// Same class as ownedStore(), another service.
ReleaseLoggedService &ownedCache()
{
    return ProcessServices::get([] { return std::make_unique<ReleaseLoggedService>(QStringLiteral("cache"), ownerReleaseLog); });
}

QObject &ownedRegistry()
{
    return ProcessServices::get([] { return std::make_unique<QObject>(); });
}

}

class ProcessServicesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ProcessServices::tearDown();
        ownerReleaseLog.clear();
    }

    void oneServicePerAccessor()
    {
        QCOMPARE(&ownedStore(), &ownedStore());
        QVERIFY(&ownedCache() != &ownedStore());
        QCOMPARE(&ownedSettings().backing, &ownedStore());
    }

    void tearDownReleasesNewestFirstWithTheRegistrationsBetween()
    {
        ownedSettings();
        ProcessServices::onTearDown([] { ownerReleaseLog.append(QStringLiteral("hook")); });
        ownedCache();
        ProcessServices::tearDown();
        QCOMPARE(ownerReleaseLog, (QStringList{"cache", "hook", "settings", "store"}));
    }

    void aServiceAskedForAgainAfterTearDownIsBuiltAnew()
    {
        QPointer<QObject> first = &ownedRegistry();
        ProcessServices::tearDown();
        QVERIFY(first.isNull());
        QPointer<QObject> second = &ownedRegistry();
        QVERIFY(!second.isNull());
        QCOMPARE(&ownedRegistry(), second.data());
    }

    // A release that asks for a service (the settings it flushes, say) gets one that
    // is itself released before tear-down ends.
    void servicesBuiltDuringTearDownAreReleasedToo()
    {
        ProcessServices::onTearDown([] { ownedStore(); });
        ProcessServices::tearDown();
        QCOMPARE(ownerReleaseLog, QStringList{"store"});
    }

    // No event loop runs at tear-down: an object handed to deleteLater before it, or by
    // a release, is deleted before the services older than the release go.
    void objectsHandedToDeleteLaterGoBeforeTheServices()
    {
        ownedStore();
        auto *early = new QObject;
        QObject::connect(early, &QObject::destroyed, [] { ownerReleaseLog.append(QStringLiteral("early")); });
        early->deleteLater();
        ProcessServices::onTearDown([] {
            auto *late = new QObject;
            QObject::connect(late, &QObject::destroyed, [] { ownerReleaseLog.append(QStringLiteral("late")); });
            late->deleteLater();
        });
        ownedCache();
        ProcessServices::tearDown();
        QCOMPARE(ownerReleaseLog, (QStringList{"early", "cache", "late", "store"}));
    }
};

QTEST_GUILESS_MAIN(ProcessServicesTest)
#include "tst_process_services.moc"

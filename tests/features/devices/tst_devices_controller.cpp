/*
 * Checks the parsing of the device list and the controller on top of it against an HTTP server on
 * loopback. A test that talks to the service queues its answers on the server first, then builds a
 * DevicesController, whose construction already starts the first load, and waits for loading() to
 * drop before it reads devices(). The controller finds its repository through a process-wide
 * pointer that DevicesFixture sets and clears, so the fixture has to exist before the controller.
 * The tasks from revoke() and load() are run to their end by runTask.
 */
#include "features/devices/controllers/DevicesController.h"
#include "features/devices/data/DeviceRepository.h"
#include "LoopbackApi.h"
#include "RunTask.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Four entries but three devices: the bare string "junk" is skipped by the parser, and the last
// object carries nothing but a device_id. Index 2 of the parsed list is therefore the device
// without an id.
const QByteArray kDevices = R"([{"id":1,"device_id":"d-1","device_name":"Studio Mac","platform":"macos","is_current":true,"created_at":"2026-01-02T10:00:00Z"},)"
                            R"({"id":2,"device_id":"d-2","device_name":"Phone","platform":"android","last_active_at":1767268800000},)"
                            R"("junk",{"device_id":"d-3"}])";

struct DevicesFixture {
    LoopbackApi api;
    // Declared after api because it is built from api.client, and so destroyed before it.
    RemoteDeviceRepository repository{api.client};

    DevicesFixture() { setAppDeviceRepository(&repository); }
    ~DevicesFixture() { setAppDeviceRepository(nullptr); }
};

}

class DevicesControllerTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("deviceIds");
        QTest::newRow("data") << QByteArray(R"({"data":)" + kDevices + "}") << QStringList{"d-1", "d-2", "d-3"};
        // A null "data" counts as absent, so the list is taken from "items".
        QTest::newRow("null data, items") << QByteArray(R"({"data":null,"items":)" + kDevices + "}")
                                          << QStringList{"d-1", "d-2", "d-3"};
        QTest::newRow("neither") << QByteArray(R"({"total":3})") << QStringList();
        // An object under "data" is not read as a single device; the result is an empty list.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << QStringList();
    }
    void readsTheList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, deviceIds);
        QStringList ids;
        for (const UserDevice &device : userDeviceListFromJson(QJsonDocument::fromJson(body).object()))
            ids << device.deviceId;
        QCOMPARE(ids, deviceIds);
    }

    void readsDeviceDefaults()
    {
        const QList<UserDevice> devices = userDeviceListFromJson(QJsonDocument::fromJson("{\"data\":" + kDevices + "}").object());
        QCOMPARE(devices.at(0).isCurrent, true);
        QCOMPARE(devices.at(0).createdAt, QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC));
        QCOMPARE(devices.at(1).isCurrent, false);
        // The second entry has no created_at, and the missing time reads as 0 ms since the epoch.
        QCOMPARE(devices.at(1).createdAt.toMSecsSinceEpoch(), 0);
        // The time may come as a number as well as ISO text; 1767268800000 ms is 2026-01-01 12:00
        // UTC.
        QCOMPARE(devices.at(1).lastActiveAt->toMSecsSinceEpoch(), 1767268800000);
        QVERIFY(!devices.at(2).id);
        QVERIFY(!devices.at(2).deviceName);
    }

    void loadsAndSignsOut_data()
    {
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<bool>("revoked");
        QTest::newRow("signed out") << 204 << true;
        QTest::newRow("refused") << 500 << false;
    }
    void loadsAndSignsOut()
    {
        QFETCH(int, deleteStatus);
        QFETCH(bool, revoked);
        DevicesFixture f;
        f.api.server.enqueue("/devices", ScriptedResponse::json(R"({"data":null,"items":)" + kDevices + "}"));
        // Queued before the controller exists, so that both answers are ready whenever they are
        // asked for.
        f.api.server.enqueue("/devices/2", ScriptedResponse::withStatus(deleteStatus));
        DevicesController controller;
        QVERIFY(controller.loading());
        QVERIFY(QTest::qWaitFor([&] { return !controller.loading(); }));
        QCOMPARE(controller.devices().size(), 3);

        // With 204 the row leaves the list, 3 to 2; with 500 the task gives false and the 3 rows
        // stay.
        QCOMPARE(runTask(controller.revoke(controller.devices().at(1))), revoked);
        QCOMPARE(controller.devices().size(), revoked ? 2 : 3);
        QVERIFY(!controller.isRevoking(2));
        // The DELETE being the last request also shows that the list is not fetched again after
        // it.
        const RecordedRequest &sent = f.api.server.requests().last();
        QCOMPARE(sent.method, QByteArray("DELETE"));
        QCOMPARE(sent.path(), QByteArray("/devices/2"));
    }

    void aDeviceWithoutIdIsNeverSignedOut()
    {
        DevicesFixture f;
        f.api.server.enqueue("/devices", ScriptedResponse::json("{\"data\":" + kDevices + "}"));
        DevicesController controller;
        QVERIFY(QTest::qWaitFor([&] { return !controller.loading(); }));
        QCOMPARE(runTask(controller.revoke(controller.devices().at(2))), false);
        // The one request is the load of the list; the revoke gave false without reaching the
        // server.
        QCOMPARE(f.api.server.requests().size(), 1);
    }

    void aFailedLoadIsReportedAndRetried()
    {
        DevicesFixture f;
        f.api.server.enqueue("/devices", ScriptedResponse::withStatus(500));
        DevicesController controller;
        QVERIFY(QTest::qWaitFor([&] { return !controller.loading(); }));
        QVERIFY(controller.loadFailed());
        // Queued only now, after the first load has used up the 500. An empty list is a success
        // and clears loadFailed().
        f.api.server.enqueue("/devices", ScriptedResponse::json(R"({"data":[]})"));
        runTask(controller.load());
        QVERIFY(!controller.loadFailed());
        QVERIFY(controller.devices().isEmpty());
    }

    void withoutRepositoryNothingIsAsked()
    {
        // No fixture here, so the process-wide repository is null and the constructor starts no
        // load.
        DevicesController controller;
        QVERIFY(!controller.hasRepository());
        QVERIFY(!controller.loading());
        // The id is present, so the refusal comes from the missing repository alone.
        QCOMPARE(runTask(controller.revoke(UserDevice{.id = 4})), false);
    }
};

QTEST_GUILESS_MAIN(DevicesControllerTest)
#include "tst_devices_controller.moc"

#pragma once

#include "UserDevice.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// The account's signed-in devices on the service.
class DeviceRepository {
public:
    virtual ~DeviceRepository() = default;
    virtual QCoro::Task<QList<UserDevice>> list() = 0;
    virtual QCoro::Task<void> revoke(qint64 id) = 0;
};

class RemoteDeviceRepository final : public DeviceRepository {
public:
    explicit RemoteDeviceRepository(ApiClient &api) : m_api(api) {}

    // GET "/devices".
    QCoro::Task<QList<UserDevice>> list() override;
    // DELETE "/devices/<id>".
    QCoro::Task<void> revoke(qint64 id) override;

private:
    ApiClient &m_api;
};

// The process's repository: absent until initAppDeviceRepository has run.
DeviceRepository *appDeviceRepository();
QCoro::Task<void> initAppDeviceRepository();
// Tests install their own; nullptr shows the one start-up built again, if any.
void setAppDeviceRepository(DeviceRepository *repository);

}

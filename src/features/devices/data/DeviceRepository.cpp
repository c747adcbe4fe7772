/*
 * Reaches the device endpoints through the API client and keeps the process-wide repository in a
 * ServiceSlot. That slot is filled by initAppDeviceRepository, which has to run before a
 * controller is built, since DevicesController reads the pointer once in its constructor.
 */
#include "DeviceRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

ServiceSlot<DeviceRepository> &deviceSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<DeviceRepository>>(); });
}

}

QCoro::Task<QList<UserDevice>> RemoteDeviceRepository::list()
{
    auto request = m_api.get(QStringLiteral("/devices"));
    co_return userDeviceListFromJson(co_await std::move(request));
}

QCoro::Task<void> RemoteDeviceRepository::revoke(qint64 id)
{
    auto request = m_api.deleteResource(QStringLiteral("/devices/") + pathSegment(QString::number(id)));
    co_await std::move(request);
}

DeviceRepository *appDeviceRepository() { return deviceSlot().get(); }

QCoro::Task<void> initAppDeviceRepository()
{
    deviceSlot().fillOnce([] { return std::make_unique<RemoteDeviceRepository>(appApiClient()); });
    // Nothing is awaited here; this statement is what makes the function a coroutine.
    co_return;
}

void setAppDeviceRepository(DeviceRepository *repository) { deviceSlot().set(repository); }

}

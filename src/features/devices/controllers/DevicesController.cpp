/*
 * Keeps the device list and its loading, failure and sign-out state, and emits changed around each
 * request so that a listener can redraw. Both coroutines hold a QPointer to the controller,
 * because it can be destroyed while they wait for the repository.
 */
#include "DevicesController.h"

#include "base/AppException.h"
#include "core/utils/UncaughtErrors.h"
#include "features/devices/data/DeviceRepository.h"

#include <QDebug>
#include <QPointer>

namespace zel {

DevicesController::DevicesController(QObject *parent) : ChangeNotifier(parent), m_repository(appDeviceRepository())
{
    startReportingFailure(load(), QStringLiteral("device list load"));
}

QCoro::Task<void> DevicesController::load()
{
    if (!m_repository)
        co_return;
    QPointer<DevicesController> alive(this);
    // Numbers this load so a late answer can be told apart: if load 1 returns after load 2 began,
    // 1 no longer equals m_generation and load 1 leaves every field alone.
    const int generation = ++m_generation;
    m_loading = true;
    m_loadFailed = false;
    emit changed();
    std::optional<QList<UserDevice>> devices;
    try {
        auto listing = m_repository->list();
        devices = co_await std::move(listing);
    } catch (const AppException &failure) {
        qDebug().noquote() << "device list failed:" << failure.text();
    }
    // A newer load owns the state now.
    if (!alive || generation != m_generation)
        co_return;
    if (devices)
        m_devices = std::move(*devices);
    else
        m_loadFailed = true;
    // A failed load leaves m_devices as it was, so loadFailed can be true beside a filled list.
    m_loading = false;
    emit changed();
}

QCoro::Task<bool> DevicesController::revoke(UserDevice device)
{
    if (!m_repository || !device.id)
        co_return false;
    const qint64 id = *device.id;
    QPointer<DevicesController> alive(this);
    m_revoking.insert(id);
    emit changed();
    bool revoked = false;
    try {
        auto revoking = m_repository->revoke(id);
        co_await std::move(revoking);
        revoked = true;
    } catch (const AppException &failure) {
        qDebug().noquote() << "device sign-out failed:" << failure.text();
    }
    if (!alive)
        co_return revoked;
    // Drops the row locally instead of loading the list again.
    if (revoked)
        m_devices.removeIf([id](const UserDevice &listed) { return listed.id == id; });
    m_revoking.remove(id);
    emit changed();
    co_return revoked;
}

}

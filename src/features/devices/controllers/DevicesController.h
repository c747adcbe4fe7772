#pragma once

#include "base/ChangeNotifier.h"
#include "features/devices/data/UserDevice.h"

#include <QCoroTask>
#include <QSet>

namespace zel {

class DeviceRepository;

// The devices page's list: loads it from the service and signs devices out.
class DevicesController final : public ChangeNotifier {
    Q_OBJECT
public:
    // Takes the process's device repository as it is now and starts a load.
    explicit DevicesController(QObject *parent = nullptr);

    bool hasRepository() const { return m_repository != nullptr; }
    const QList<UserDevice> &devices() const { return m_devices; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool isRevoking(qint64 id) const { return m_revoking.contains(id); }

    QCoro::Task<void> load();
    // False without a repository, for a device without an id (nothing is sent) and
    // when the service refused; the device then stays listed.
    QCoro::Task<bool> revoke(UserDevice device);

private:
    DeviceRepository *m_repository = nullptr;
    QList<UserDevice> m_devices;
    bool m_loading = false;
    bool m_loadFailed = false;
    QSet<qint64> m_revoking;
    int m_generation = 0;
};

}

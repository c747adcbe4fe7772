#pragma once

#include "features/devices/data/UserDevice.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class DevicesController;

// The page of "/devices": the account's signed-in devices, each but this one with a
// button that signs it out remotely after a confirmation.
class DevicesScreen final : public QWidget {
    Q_OBJECT
public:
    explicit DevicesScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);

    DevicesController *controller() const { return m_controller; }
    // The icon of a device's platform: its own for "ios", "android", "macos",
    // "windows", "linux" and "web", a generic one for any other or none.
    static GlassGlyph deviceGlyph(const std::optional<QString> &platform);
    // The tile's subtitle: platform, address and last-active date, as far as known.
    static QString deviceSubtitle(const UserDevice &device);

private:
    void rebuild();
    QWidget *deviceTile(const UserDevice &device);
    QCoro::Task<void> confirmSignOut(UserDevice device);

    DevicesController *m_controller = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
};

}

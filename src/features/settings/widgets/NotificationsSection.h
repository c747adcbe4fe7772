#pragma once

#include <QCoroTask>
#include <QWidget>

namespace zel {

class SettingsToggleRow;

// The push notification switch. The preference changes at once; switching off also
// withdraws the device's registration on the server, and when that fails the switch
// turns back on and says so.
class NotificationsSection final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsSection(QWidget *parent = nullptr);

    SettingsToggleRow *row() const { return m_row; }
    // What flipping the switch does.
    QCoro::Task<void> setPushEnabled(bool enabled);

private:
    // A push layer that delivers nothing (this desktop's) makes the row unavailable.
    QCoro::Task<void> showWhetherSupported();

    SettingsToggleRow *m_row = nullptr;
};

}

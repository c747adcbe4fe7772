#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace zel {

class ClockTimer;

struct LongPressTokens {
    static constexpr std::chrono::milliseconds delay{500};
};

// The long press of a widget: holding the left button still for half a second on the
// app clock, or a right click (the desktop's way to ask for the same thing), runs the
// action. A press that became long is not a click: its release never reaches the
// widget, and a button under it is let up without firing.
class LongPress : public QObject {
    Q_OBJECT
public:
    // Gives the widget this long press, replacing the one it had; an empty action
    // takes it away.
    static void attach(QWidget *target, std::function<void()> action);
    ~LongPress() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LongPress(QWidget *target, std::function<void()> action);
    void fire();

    QWidget *m_target = nullptr;
    std::function<void()> m_action;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_fired = false;
};

}

#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

// Keeps a control that the focus can reach by a detour (the shell's floating button)
// from acting on a press the user did not aim at it: the activation key acts only once
// the control's focus ring has been drawn since it took the focus. A press that arrives
// before that goes to `instead`, which puts the focus where the user is looking.
class SeenFocusPress : public QObject {
    Q_OBJECT
public:
    static void install(QWidget *control, std::function<void()> instead);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SeenFocusPress(QWidget *control, std::function<void()> instead);
    // Watches the control's ring for its paint (it may be made after the control).
    void watchRing();

    QWidget *m_control = nullptr;
    QPointer<QWidget> m_ring;
    std::function<void()> m_instead;
    bool m_ringSeen = false;
};

}

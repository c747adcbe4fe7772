#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zel {

// Never leaves a window's keyboard focus on the bare window: when the focused control
// goes away, or the window shows or turns active without one, the first control of its
// topmost modal layer (else of the window) takes focus, two frames later and once no
// page of the window still seeks its first focus, so that a page arriving meanwhile
// places its own first; that focus stays provisional, so a page whose controls come
// later still takes it.
class FocusKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int framesOfGrace = 2;

    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusKeeper(QWidget *window);
    void schedule();
    void check(int framesLeft);
    bool focusLost() const;

    QPointer<QWidget> m_window;
    bool m_scheduled = false;
};

}

#pragma once

#include "core/activity/AppActivity.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class QWidget;

namespace zel {

class ClockTimer;

// Focuses the navigation item at `index` inside a focus scope (the shell's sidebar):
// provisionally when the window opens and nobody holds focus yet (once no page is still
// finding its own first control), and for real each time the shell bumps the generation.
class DpadNavInitialFocus : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settleDelay{350};

    DpadNavInitialFocus(QWidget *scope, int index, int generation);
    ~DpadNavInitialFocus() override;

    void setIndex(int index) { m_index = index; }
    void setGeneration(int generation);

    void request(bool onlyIfUnclaimed);

private:
    void startTimer(bool onlyIfUnclaimed);

    QPointer<QWidget> m_scope;
    int m_index = 0;
    int m_generation = 0;
    std::unique_ptr<ClockTimer> m_timer;
    ActivityToken m_timerPending;
};

}

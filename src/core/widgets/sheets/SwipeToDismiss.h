#pragma once

#include "SwipeProgress.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;

namespace zel {

struct SwipeToDismissTokens {
    static constexpr SwipeProgress::Rule rule{.commitProgress = 0.25, .commitVelocity = 700};
    // How much the child fades by the end of the drag.
    static constexpr double fadeAtEnd = 0.4;
};

// Lets the user drag its child down to dismiss it (the full player does this). The
// child follows the pointer and fades; released far enough down, or flung downward,
// it is dismissed, otherwise it returns. Motion is reduced in this app, so both
// settle at once.
class SwipeToDismiss : public QWidget {
    Q_OBJECT
public:
    SwipeToDismiss(QWidget *child, std::function<void()> onDismiss, QWidget *parent = nullptr);

    double progress() const { return m_progress.progress(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onReleased(double velocity);
    void place();

    QWidget *m_child = nullptr;
    std::function<void()> m_onDismiss;
    SwipeProgress m_progress{SwipeToDismissTokens::rule};
};

}

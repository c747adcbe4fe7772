#include "FocusKeeper.h"

#include "DpadInitialFocus.h"
#include "FocusTree.h"
#include "FrameScheduler.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace zel {

FocusKeeper::FocusKeeper(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now == m_window)
            schedule();
    });
    schedule();
}

void FocusKeeper::install(QWidget *window)
{
    if (!window->findChild<FocusKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        new FocusKeeper(window);
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
        schedule();
    return QObject::eventFilter(watched, event);
}

void FocusKeeper::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    FrameScheduler::afterNextFrame(this, [this] { check(framesOfGrace - 1); });
}

bool FocusKeeper::focusLost() const
{
    if (!m_window || !m_window->isVisible() || QApplication::activeWindow() != m_window)
        return false;
    QWidget *focus = QApplication::focusWidget();
    return !focus || focus == m_window;
}

void FocusKeeper::check(int framesLeft)
{
    if (framesLeft > 0) {
        FrameScheduler::afterNextFrame(this, [this, framesLeft] { check(framesLeft - 1); });
        return;
    }
    if (!focusLost()) {
        m_scheduled = false;
        return;
    }
    // A page still placing its first focus places it itself: a stand-in now would be
    // drawn, and announced to a screen reader, only to move a moment later.
    if (DpadInitialFocus::seekingIn(m_window)) {
        FrameScheduler::afterNextFrame(this, [this] { check(0); });
        return;
    }
    m_scheduled = false;
    QWidget *layer = ModalFocus::topIn(m_window);
    const QList<QWidget *> candidates = FocusTree::traversalDescendants(layer ? layer : m_window.data());
    if (candidates.isEmpty())
        return;
    // Only a stand-in: a page whose controls arrive later (a title page still loading)
    // still places its own first focus over it. Marked before it takes the focus, so that
    // no section remembers it as the user's choice.
    DpadInitialFocus::markProvisional(candidates.first());
    candidates.first()->setFocus(Qt::OtherFocusReason);
}

}

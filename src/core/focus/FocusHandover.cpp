/*
 * Carries keyboard focus over a rebuild by object name, in two ways. An object's lifetime brackets
 * a rebuild within one area, and its destructor queues the refocus; between pages, a single shared
 * name is written by the old page and emptied by the new one.
 */
#include "FocusHandover.h"

#include "FocusTree.h"
#include "FrameScheduler.h"
#include "base/ProcessServices.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace zel {
namespace {

// The name noted for the next page; one page takes it.
QString &nextPageFocus()
{
    return ProcessServices::get([] { return std::make_unique<QString>(); });
}

// The first match that is both visible and enabled wins; with none, focus stays where it is.
void focusNamedIn(QWidget *area, const QString &name, const QWidget *except = nullptr)
{
    for (QWidget *control : area->findChildren<QWidget *>(name)) {
        if (control != except && control->isVisible() && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

}

// A focused control without an object name leaves m_name empty, which turns the destructor into a
// no-op.
FocusHandover::FocusHandover(QWidget *area) : m_area(area)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && FocusTree::isInside(focused, area) && !focused->objectName().isEmpty()) {
        m_focused = focused;
        m_name = focused->objectName();
    }
}

FocusHandover::~FocusHandover()
{
    if (m_name.isEmpty() || !m_area)
        return;
    // New widgets show from the event loop: the handover comes after them.
    QTimer::singleShot(0, m_area, [area = m_area, focused = m_focused, name = m_name] {
        if (focused && focused->isVisible())
            return;
        focusNamedIn(area, name, focused);
    });
}

void FocusHandover::noteForNextPage(const QWidget *area)
{
    const QWidget *focused = QApplication::focusWidget();
    // With no focus inside the area this clears an earlier note, so the next page can't take a
    // stale name.
    nextPageFocus() = focused && FocusTree::isInside(focused, area) ? focused->objectName() : QString();
}

void FocusHandover::takeForPage(QWidget *page)
{
    const QString name = std::exchange(nextPageFocus(), QString());
    if (name.isEmpty())
        return;
    FrameScheduler::afterNextFrame(page, [page, name] { focusNamedIn(page, name); });
}

}

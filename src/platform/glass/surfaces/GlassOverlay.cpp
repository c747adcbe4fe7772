/*
 * Stacks overlay entries over a window's page and passes each entry's result to the coroutine
 * awaiting it. present copies the entry's future, then has the window's host adopt, size and show
 * the entry; close completes the promise, hides the entry, has the host drop it and leaves
 * deletion to the event loop. The closed flag keeps the promise from being completed twice,
 * whether the end comes from the barrier, Escape, a caller or destruction. The host follows its
 * window's size through an event filter.
 */
#include "GlassOverlay.h"

#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"
#include "GlassToast.h"
#include "ModalFocus.h"

#include <QApplication>
#include <QCoroFuture>
#include <QKeyEvent>
#include <QPainter>

namespace zel {
namespace {

constexpr char hostObjectName[] = "glass-overlay-host";

}

GlassOverlayEntry::GlassOverlayEntry(QWidget *panel, Options options)
    : m_panel(panel), m_options(options)
{
    m_promise.start();
    m_future = m_promise.future();
    m_panel->setParent(this);
    // The entry itself can hold focus, like a route's focus scope, until its panel has
    // a control to take it; Tab never stops on it.
    setFocusPolicy(Qt::ClickFocus);
    // The filter sees the panel's layout requests, which is how a change in the content's size
    // reaches relayout.
    m_panel->installEventFilter(this);
    GlassSemantics::install();
    ModalFocus::attach(this);
}

QString GlassOverlayEntry::semanticsLabel() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    for (const GlassLabel *label : m_panel->findChildren<GlassLabel *>())
        if (!label->text().isEmpty())
            return label->text();
    return QString();
}

GlassOverlayEntry::~GlassOverlayEntry()
{
    // A QPromise destroyed unfinished cancels its future and leaves no result to read, so an entry
    // deleted while open still finishes with an invalid QVariant. The closing signal is not
    // emitted on this path.
    if (!m_closed) {
        m_closed = true;
        m_promise.addResult(QVariant());
        m_promise.finish();
    }
}

void GlassOverlayEntry::close(const QVariant &value)
{
    if (m_closed)
        return;
    // Set before the signal, so a slot on closing that calls close again returns at the check
    // above instead of adding a second result.
    m_closed = true;
    emit closing(value);
    m_promise.addResult(value);
    m_promise.finish();
    hide();
    if (auto *host = qobject_cast<GlassOverlayHost *>(parentWidget()))
        host->entryGone(this);
    // Deletion waits for the event loop because close can run inside the entry's own handlers,
    // such as mousePressEvent.
    deleteLater();
}

GlassOverlayEntry *GlassOverlayEntry::enclosing(const QWidget *widget)
{
    // The walk starts at the widget itself, so an entry counts as enclosing itself; a null widget
    // gives nullptr.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *entry = qobject_cast<const GlassOverlayEntry *>(w))
            return const_cast<GlassOverlayEntry *>(entry);
    }
    return nullptr;
}

bool GlassOverlayEntry::closeEnclosing(const QWidget *widget, const QVariant &value)
{
    GlassOverlayEntry *entry = enclosing(widget);
    if (!entry || entry->isClosed())
        return false;
    entry->close(value);
    return true;
}

QCoro::Task<QVariant> GlassOverlayEntry::present(QWidget *context, GlassOverlayEntry *entry)
{
    // Copied before the entry is shown: the await then depends on the future alone and not on the
    // entry, which close schedules for deletion.
    const QFuture<QVariant> result = entry->result();
    GlassOverlayHost::of(context)->push(entry);
    co_return co_await result;
}

void GlassOverlayEntry::relayout()
{
    m_panel->setGeometry(panelGeometry(size()));
}

void GlassOverlayEntry::resizeEvent(QResizeEvent *)
{
    relayout();
}

void GlassOverlayEntry::paintEvent(QPaintEvent *)
{
    if (!m_options.dimBarrier)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), GlassTheme::of(this).barrier);
}

void GlassOverlayEntry::mousePressEvent(QMouseEvent *event)
{
    // Accepted whether or not it closes, so the press does not travel on to the parent widgets.
    // Presses that the panel's children ignore also arrive here, hence the geometry test below.
    event->accept();
    if (m_options.barrierDismissible && !m_panel->geometry().contains(event->position().toPoint()))
        close();
}

bool GlassOverlayEntry::focusNextPrevChild(bool next)
{
    // Tab cycles inside the overlay: the page below is out of reach while it is open.
    ModalFocus::cycle(this, next);
    return true;
}

bool GlassOverlayEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

GlassOverlayHost::GlassOverlayHost(QWidget *window) : QWidget(window)
{
    setObjectName(QLatin1String(hostObjectName));
    setAttribute(Qt::WA_TranslucentBackground);
    window->installEventFilter(this);
    // Filtering the application lets the host see Escape before the focused control handles it;
    // the filter on the window serves resizing.
    qApp->installEventFilter(this);
    fitWindow();
    // An explicit hide keeps Qt from showing the empty host along with the window.
    hide();
}

GlassOverlayHost *GlassOverlayHost::of(QWidget *context)
{
    if (GlassOverlayHost *host = existing(context))
        return host;
    return new GlassOverlayHost(context->window());
}

GlassOverlayHost *GlassOverlayHost::existing(const QWidget *context)
{
    if (!context)
        return nullptr;
    return context->window()->findChild<GlassOverlayHost *>(QLatin1String(hostObjectName), Qt::FindDirectChildrenOnly);
}

bool GlassOverlayHost::dismissTopIn(const QWidget *context)
{
    GlassOverlayHost *host = existing(context);
    return host && host->dismissTop();
}

void GlassOverlayHost::push(GlassOverlayEntry *entry)
{
    entry->setParent(this);
    m_entries.append(entry);
    fitWindow();
    show();
    raise();
    entry->setGeometry(rect());
    entry->show();
    entry->raise();
    entry->relayout();
    // A toast stays readable above whatever overlay opens after it.
    if (GlassToast *toast = GlassToast::current(this))
        toast->raise();
}

QList<GlassOverlayEntry *> GlassOverlayHost::entries() const
{
    QList<GlassOverlayEntry *> open;
    // A pointer is null when its entry was destroyed without close. A closing entry is skipped
    // from the moment its flag is set, even before entryGone removes it.
    for (const auto &entry : m_entries) {
        if (entry && !entry->isClosed())
            open.append(entry);
    }
    return open;
}

GlassOverlayEntry *GlassOverlayHost::top() const
{
    const auto open = entries();
    return open.isEmpty() ? nullptr : open.last();
}

bool GlassOverlayHost::dismissTop()
{
    GlassOverlayEntry *entry = top();
    if (!entry)
        return false;
    entry->close();
    return true;
}

void GlassOverlayHost::entryGone(GlassOverlayEntry *entry)
{
    m_entries.removeAll(entry);
    if (entries().isEmpty())
        hide();
}

void GlassOverlayHost::fitWindow()
{
    setGeometry(parentWidget()->rect());
    for (const auto &entry : m_entries) {
        if (entry)
            entry->setGeometry(rect());
    }
}

bool GlassOverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitWindow();
    } else if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        // Qt delivers a key to the window object before the widget, and the failed cast passes
        // over that first delivery. The window comparison keeps hosts of other windows out of it,
        // and with no open entry Escape goes on to the page. Consuming the event makes one press
        // close one overlay: with two open, the second press closes the lower one.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && target
            && target->window() == window() && top()) {
            dismissTop();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}

/*
 * Lays cards out in one row, has VirtualCells build those near the view, and turns mouse drags
 * into scrolling. A newly built card passes through cellBuilt, which puts the rail's event filter
 * on it and its children, so their mouse events reach handleMouse. A press is remembered, a move
 * past the drag distance starts scrolling, and the release leads to endDrag, which may snap the
 * offset and then cancels the card's press. The scroll bar's value is the offset itself; changes
 * are written to PageStorage only after the first show has restored the stored one.
 */
#include "HorizontalMediaRail.h"

#include "core/focus/SectionFocusItem.h"
#include "core/widgets/pages/PageStorage.h"
#include "RailSnapScrollPhysics.h"
#include "VirtualCells.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>

namespace zel {

using Tokens = HorizontalMediaRailTokens;

HorizontalMediaRail::HorizontalMediaRail(Options options, QWidget *parent)
    : QScrollArea(parent), m_options(std::move(options))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(m_options.height + 2 * Tokens::ringRoom);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);

    m_content = new QWidget;
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    const int count = m_options.itemCount;
    const qreal stride = m_options.itemWidth + Tokens::spacing;
    // The last card has no gap after it: three cards of 200 give 3 * 220 - 20 = 640, plus the ring
    // room at both ends. Without the count check an empty rail would come out one gap too narrow.
    m_content->setFixedSize((count > 0 ? qCeil(count * stride - Tokens::spacing) : 0) + 2 * Tokens::ringRoom,
                            m_options.height + 2 * Tokens::ringRoom);
    setWidget(m_content);
    // The rail is see-through: the page's background shows between the cards.
    m_content->setAutoFillBackground(false);
    // Created after setWidget(), so the viewport and this scroll area are already among the
    // ancestors whose scrolling it follows.
    m_cells = new VirtualCells(
        m_content, count,
        [this, stride](int index) {
            // Rounds the whole product, not the stride, so fractions do not add up along the row:
            // with a width of 150.5, card 2 starts 341 past the ring room, not 342.
            return QRect(Tokens::ringRoom + qRound(index * stride), Tokens::ringRoom, qRound(m_options.itemWidth),
                         m_options.height);
        },
        [this](int index) { return m_options.itemBuilder(index); });
    connect(m_cells, &VirtualCells::cellBuilt, this, &HorizontalMediaRail::cellBuilt);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_restored)
            PageStorage::bucketOf(this).write(storageKey(), value);
        // A card draws its texts only while none of its width is cut, so each one
        // that moved paints itself again whole.
        for (int index : m_cells->builtIndexes())
            m_cells->cell(index)->update();
    });
    viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
}

int HorizontalMediaRail::offset() const
{
    return horizontalScrollBar()->value();
}

// The scroll bar limits the value to its range, so callers may pass offsets beyond either end.
void HorizontalMediaRail::setOffset(int offset)
{
    horizontalScrollBar()->setValue(offset);
}

void HorizontalMediaRail::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_restored)
        return;
    // The offset from an earlier visit comes back once the rail has its size.
    const QVariant stored = PageStorage::bucketOf(this).read(storageKey());
    if (stored.isValid())
        setOffset(stored.toInt());
    // Set only after the restore, so the value changes up to here are not written over the stored
    // offset.
    m_restored = true;
}

// Runs again when a card that was scrolled away is rebuilt, so onCardBuilt can report the same
// index more than once. Indexes without a content type are not reported; a missing item id is
// passed as an empty string.
void HorizontalMediaRail::cellBuilt(int index, QWidget *cell)
{
    SectionFocusItem::tag(cell, QString::number(index));
    watchForDrags(cell);
    if (m_options.onCardBuilt && index < m_options.contentTypes.size())
        m_options.onCardBuilt(m_options.contentTypes.at(index), m_options.itemIds.value(index), index, m_options.railId);
}

// Mouse events go to the innermost widget under the pointer, so the children need the filter too.
// Only children that exist at this moment are covered.
void HorizontalMediaRail::watchForDrags(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

// Measures scroll speed in pixels per second from the oldest sample within the time window to the
// last one. With samples at 100, 130 and 200 ms, the one at 130 is the start; if the pointer went
// from x 300 to 230 in those 70 ms, it moved at -1000, which is +1000 of scrolling in a
// left-to-right layout.
qreal HorizontalMediaRail::velocity() const
{
    if (m_samples.size() < 2)
        return 0;
    const auto &last = m_samples.last();
    auto first = m_samples.first();
    for (const auto &sample : m_samples) {
        if (last.first - sample.first <= Tokens::velocityWindowMs) {
            first = sample;
            break;
        }
    }
    const qint64 elapsed = last.first - first.first;
    // When the pointer rested before the release, only the last sample lies in the window and the
    // elapsed time is 0: no fling, and no division by zero.
    if (elapsed <= 0)
        return 0;
    const qreal pointerVelocity = (last.second - first.second) * 1000.0 / elapsed;
    // Moving the pointer toward the end edge scrolls back toward the start.
    return layoutDirection() == Qt::RightToLeft ? pointerVelocity : -pointerVelocity;
}

// Returning true keeps the event from the card. Presses and moves below the drag distance return
// false, so an ordinary tap still reaches it.
bool HorizontalMediaRail::handleMouse(QWidget *target, QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        m_lastPointer = event->pointingDevice() ? event->pointingDevice()->type() : QInputDevice::DeviceType::Mouse;
        m_pressTarget = target;
        // Global positions are used because the cards move under the pointer while dragging, which
        // would distort local ones.
        m_pressGlobal = event->globalPosition();
        m_pressOffset = offset();
        m_dragging = false;
        m_samples = {{event->timestamp(), event->globalPosition().x()}};
        return false;
    case QEvent::MouseMove: {
        if (!m_pressTarget || !(event->buttons() & Qt::LeftButton))
            return false;
        const qreal dx = event->globalPosition().x() - m_pressGlobal.x();
        // The distance matters only for starting: once dragging, the pointer may come back near
        // the press point and still scroll.
        if (!m_dragging && std::abs(dx) < QApplication::startDragDistance())
            return false;
        if (!m_dragging) {
            m_dragging = true;
            // The pressed card lets go: a drag is not a tap.
            QMouseEvent away(QEvent::MouseMove, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5), Qt::NoButton,
                             event->buttons(), event->modifiers());
            sendToPressTarget(&away);
        }
        m_samples.append({event->timestamp(), event->globalPosition().x()});
        while (m_samples.size() > 16)
            m_samples.removeFirst();
        // Measured from the press rather than from the last move, so rounding does not build up.
        // Pressed at offset 300 and pulled 120 to the left, the rail goes to 420; right-to-left
        // layouts turn the sign around.
        const int delta = qRound(layoutDirection() == Qt::RightToLeft ? dx : -dx);
        setOffset(m_pressOffset + delta);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton || !m_pressTarget)
            return false;
        if (!m_dragging) {
            m_pressTarget = nullptr;
            return false;
        }
        // The release counts as a sample so that a pause just before it lowers the velocity.
        m_samples.append({event->timestamp(), event->globalPosition().x()});
        endDrag();
        return true;
    default:
        return false;
    }
}

// Expects a drag in progress. Snapping needs a mouse and a positive stride, which targetFor
// divides by; otherwise the rail stays where the drag left it. The release sent to the card lies
// far outside it, matching the move sent when the drag began.
void HorizontalMediaRail::endDrag()
{
    const qreal flingVelocity = velocity();
    const bool mouse = m_lastPointer == QInputDevice::DeviceType::Mouse;
    if (mouse && m_options.snapStride > 0) {
        const RailSnapScrollPhysics physics{m_options.snapStride};
        setOffset(qRound(physics.targetFor(offset(), flingVelocity, horizontalScrollBar()->maximum())));
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    sendToPressTarget(&release);
    m_pressTarget = nullptr;
    m_dragging = false;
}

void HorizontalMediaRail::sendToPressTarget(QMouseEvent *event)
{
    if (!m_pressTarget)
        return;
    // Without this flag the synthetic release would come back through eventFilter while m_dragging
    // is still set and call endDrag again without end.
    m_synthesizing = true;
    QApplication::sendEvent(m_pressTarget, event);
    m_synthesizing = false;
}

bool HorizontalMediaRail::eventFilter(QObject *watched, QEvent *event)
{
    if (m_synthesizing)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType())
            return handleMouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Wheel:
        // Wheel events update the pointer kind too, but are passed on so the normal scrolling
        // still happens.
        m_lastPointer = static_cast<QWheelEvent *>(event)->pointingDevice()
                            ? static_cast<QWheelEvent *>(event)->pointingDevice()->type()
                            : QInputDevice::DeviceType::Mouse;
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

}

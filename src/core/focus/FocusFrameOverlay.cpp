#include "FocusFrameOverlay.h"

#include "InputModality.h"
#include "platform/glass/GlassPainter.h"

#include <QEvent>
#include <QPainter>

namespace zel {
namespace {

using Tokens = FocusFrameTokens;
constexpr char overlayProperty[] = "zel_focus_frame";

// The part of a widget its ancestors let show, in its own coordinates.
QRect unclippedArea(const QWidget *widget)
{
    QRect area = widget->rect();
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        area &= QRect(widget->mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return area;
}

}

FocusFrameOverlay::FocusFrameOverlay(QWidget *target, qreal radius)
    : QWidget(target->parentWidget()), m_target(target), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->setProperty(overlayProperty, QVariant::fromValue<QObject *>(this));
    target->installEventFilter(this);
    connect(&InputModality::instance(), &InputModality::changed, this, &FocusFrameOverlay::sync);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

FocusFrameOverlay *FocusFrameOverlay::track(QWidget *target, qreal radius)
{
    if (FocusFrameOverlay *existing = of(target)) {
        existing->setRadius(radius);
        return existing;
    }
    // A target without a parent yet gets its ring once it has one (see sync).
    return new FocusFrameOverlay(target, radius);
}

void FocusFrameOverlay::untrack(QWidget *target)
{
    if (FocusFrameOverlay *overlay = of(target)) {
        target->removeEventFilter(overlay);
        target->setProperty(overlayProperty, QVariant());
        overlay->deleteLater();
    }
}

FocusFrameOverlay *FocusFrameOverlay::of(const QWidget *target)
{
    return qobject_cast<FocusFrameOverlay *>(target->property(overlayProperty).value<QObject *>());
}

bool FocusFrameOverlay::showsHighlight(const QWidget *target)
{
    return target->hasFocus() && InputModality::instance().isKeyDriven();
}

void FocusFrameOverlay::paintRing(QPainter &painter, const QRectF &ring, qreal radius, const GlassTheme &theme)
{
    GlassPainter::paintInsideBorder(painter, ring, GlassShape::superellipse(radius),
                                    GlassTheme::withAlpha(theme.onSurface, Tokens::borderAlpha), Tokens::borderWidth,
                                    GlassTheme::withAlpha(theme.onSurface, Tokens::fillAlpha));
}

void FocusFrameOverlay::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FocusFrameOverlay::sync()
{
    if (!m_target)
        return;
    if (parentWidget() != m_target->parentWidget()) {
        setParent(m_target->parentWidget());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (!parentWidget())
        return;
    const bool shown = m_target->isVisible() && showsHighlight(m_target);
    if (shown) {
        setGeometry(m_target->geometry().adjusted(-Tokens::outset, -Tokens::outset, Tokens::outset, Tokens::outset));
        stackUnder(m_target);
    }
    setVisible(shown);
}

QRect FocusFrameOverlay::ringRect() const
{
    // Where a container would cut the ring (a control at the edge of a scroll view or a
    // panel), the ring moves in to the container's edge: it is drawn whole. A control
    // scrolled out of sight shows none.
    if (!m_target || unclippedArea(m_target).isEmpty())
        return {};
    return unclippedArea(this);
}

void FocusFrameOverlay::paintEvent(QPaintEvent *)
{
    const QRect ring = ringRect();
    if (ring.isEmpty())
        return;
    QPainter painter(this);
    paintRing(painter, ring, m_radius, GlassTheme::of(this));
}

bool FocusFrameOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            sync();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}

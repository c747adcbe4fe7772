#include "FocusFrameOverlay.h"

#include "InputModality.h"
#include "base/DynamicProperty.h"
#include "platform/glass/painting/GlassPainter.h"

#include <QAbstractScrollArea>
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

bool isScrollViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The lowest ancestor of the target that holds its whole ring. It climbs no higher than
// the content of a scroll view, whose viewport cuts the ring as it scrolls, or the window.
QWidget *ringHost(const QWidget *target)
{
    QWidget *host = target->parentWidget();
    QRect ring = target->geometry().adjusted(-Tokens::outset, -Tokens::outset, Tokens::outset, Tokens::outset);
    while (!host->isWindow() && !host->rect().contains(ring) && !isScrollViewport(host)) {
        QWidget *up = host->parentWidget();
        if (!up || isScrollViewport(up))
            break;
        ring.translate(host->pos());
        host = up;
    }
    return host;
}

}

FocusFrameOverlay::FocusFrameOverlay(QWidget *target, qreal radius)
    : QWidget(target), m_target(target), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->setProperty(overlayProperty, QVariant::fromValue<QObject *>(this));
    target->installEventFilter(this);
    connect(&InputModality::instance(), &InputModality::changed, this, &FocusFrameOverlay::sync);
    // Placed beside the target, the ring goes with it at once, not on a later turn of an
    // event loop that may no longer run. A ring at home went with it as its child.
    connect(target, &QObject::destroyed, this, [this] { delete this; });
}

FocusFrameOverlay::~FocusFrameOverlay()
{
    // A host taken down before the target leaves it without a ring, not with a dangling one.
    if (m_target && of(m_target) == this)
        m_target->setProperty(overlayProperty, QVariant());
}

FocusFrameOverlay *FocusFrameOverlay::track(QWidget *target, qreal radius)
{
    if (FocusFrameOverlay *existing = of(target)) {
        existing->setRadius(radius);
        return existing;
    }
    return new FocusFrameOverlay(target, radius);
}

void FocusFrameOverlay::untrack(QWidget *target)
{
    if (FocusFrameOverlay *overlay = of(target)) {
        target->removeEventFilter(overlay);
        target->setProperty(overlayProperty, QVariant());
        // Nothing shows it again before it goes.
        QObject::disconnect(&InputModality::instance(), nullptr, overlay, nullptr);
        overlay->hide();
        overlay->deleteLater();
    }
}

FocusFrameOverlay *FocusFrameOverlay::of(const QWidget *target)
{
    return qobject_cast<FocusFrameOverlay *>(dynamicProperty(target, overlayProperty).value<QObject *>());
}

bool FocusFrameOverlay::showsHighlight(const QWidget *target)
{
    return target->hasFocus() && InputModality::instance().isKeyDriven();
}

void FocusFrameOverlay::paintRing(QPainter &painter, const QRectF &ring, qreal radius, const GlassTheme &theme,
                                  bool filled)
{
    GlassPainter::paintInsideBorder(painter, ring, GlassShape::superellipse(radius),
                                    GlassTheme::withAlpha(theme.onSurface, Tokens::borderAlpha), Tokens::borderWidth,
                                    filled ? GlassTheme::withAlpha(theme.onSurface, Tokens::fillAlpha)
                                           : QColor(Qt::transparent));
}

void FocusFrameOverlay::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FocusFrameOverlay::goHome()
{
    hide();
    placeIn(m_target);
}

void FocusFrameOverlay::placeIn(QWidget *host)
{
    if (parentWidget() != host) {
        setParent(host);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QList<QPointer<QWidget>> between;
    if (host != m_target) {
        for (QWidget *w = m_target->parentWidget(); w && w != host; w = w->parentWidget())
            between.append(w);
    }
    if (between == m_between)
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_between)) {
        if (w)
            w->removeEventFilter(this);
    }
    for (const QPointer<QWidget> &w : std::as_const(between))
        w->installEventFilter(this);
    m_between = between;
}

void FocusFrameOverlay::sync()
{
    if (!m_target)
        return;
    const bool shown = m_target->parentWidget() && m_target->isVisible() && showsHighlight(m_target);
    if (!shown) {
        goHome();
        return;
    }
    placeIn(ringHost(m_target));
    const QRect target(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    setGeometry(target.adjusted(-Tokens::outset, -Tokens::outset, Tokens::outset, Tokens::outset));
    if (overTarget())
        raise();
    else
        stackUnder(m_target);
    show();
}

QRect FocusFrameOverlay::ringRect() const
{
    // Where a scroll view or the window would cut the ring (a control at its edge), the
    // ring moves in to that edge: it is drawn whole. A control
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
    paintRing(painter, ring, m_radius, GlassTheme::of(this), !overTarget());
}

bool FocusFrameOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const bool container = m_between.contains(qobject_cast<QWidget *>(watched))
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
    if (container) {
        sync();
    } else if (watched == m_target) {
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

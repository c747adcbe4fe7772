/*
 * Draws a two-thumb range slider and turns mouse and key input into a pair of values kept in
 * order, start at or below end. Setters and input both pass values through snapped(), but only
 * input goes through moveThumb(), which emits valuesChanged; setters just repaint. xOf() and
 * valueAt() are inverse mappings between values and pixels, and both mirror for right-to-left.
 * m_keyThumb is shared by mouse and keyboard: a press selects the thumb that later drags and arrow
 * keys move.
 */
#include "GlassRangeSlider.h"

#include "GlassPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zel {

GlassRangeSlider::GlassRangeSlider(QWidget *parent) : QWidget(parent)
{
    GlassSemantics::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(GlassSliderTokens::height);
}

void GlassRangeSlider::setRange(double min, double max)
{
    m_min = min;
    // A maximum below the minimum collapses the range to the single value min. Both bounds must be
    // stored before setValues(), because snapping reads them.
    m_max = std::max(min, max);
    setValues(m_start, m_end);
}

void GlassRangeSlider::setDivisions(int divisions)
{
    m_divisions = std::max(0, divisions);
    setValues(m_start, m_end);
}

void GlassRangeSlider::setValues(double start, double end)
{
    // Swapped arguments are put in order here, so setValues(8, 2) starts from 2 and 8.
    m_start = snapped(std::min(start, end));
    m_end = snapped(std::max(start, end));
    update();
}

void GlassRangeSlider::setLabel(const QString &label)
{
    m_label = label;
    // Comes after the assignment because the notification reads the label back through
    // semanticsLabel().
    GlassSemantics::notifyChanged(this);
}

void GlassRangeSlider::setInactiveAlpha(qreal alpha)
{
    m_inactiveAlpha = alpha;
    update();
}

double GlassRangeSlider::snapped(double value) const { return snapSliderValue(value, m_min, m_max, m_divisions); }

QRectF GlassRangeSlider::trackRect() const { return sliderTrackRect(size()); }

qreal GlassRangeSlider::xOf(double value) const
{
    const QRectF track = trackRect();
    // An empty range would divide by zero, so its thumbs sit at the track's leading edge. With
    // range 0 to 10 and a track from x 10 to 110, value 3 lies at 40, or at 80 in right-to-left.
    const qreal fraction = m_max > m_min ? (value - m_min) / (m_max - m_min) : 0;
    return layoutDirection() == Qt::RightToLeft ? track.right() - fraction * track.width()
                                                : track.left() + fraction * track.width();
}

double GlassRangeSlider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    if (track.width() <= 0)
        return m_min;
    qreal fraction = (x - track.left()) / track.width();
    if (layoutDirection() == Qt::RightToLeft)
        fraction = 1 - fraction;
    // Clamping lets a drag run past the track's ends and still give min or max.
    return m_min + std::clamp<qreal>(fraction, 0, 1) * (m_max - m_min);
}

QPointF GlassRangeSlider::thumbCentre(Thumb thumb) const
{
    return {xOf(thumb == Thumb::start ? m_start : m_end), height() / 2.0};
}

void GlassRangeSlider::moveThumb(Thumb thumb, double value)
{
    const double next = snapped(value);
    // The resting thumb is the limit: with values 2 and 5, moving start to 8 leaves it at 5.
    const double start = thumb == Thumb::start ? std::min(next, m_end) : m_start;
    const double end = thumb == Thumb::end ? std::max(next, m_start) : m_end;
    // A drag within one snapped step changes nothing, so it emits no signal.
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
    emit valuesChanged(m_start, m_end);
}

void GlassRangeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    const QRectF track = trackRect();
    GlassPainter::paintSurface(painter, track, GlassShape::capsule(), GlassStyle::flat, theme,
                               GlassTheme::withAlpha(theme.onSurface, m_inactiveAlpha));
    const qreal a = xOf(m_start);
    const qreal b = xOf(m_end);
    // In right-to-left the start thumb is the right one, so a exceeds b and the edges need
    // ordering.
    const QRectF chosen(std::min(a, b), track.top(), std::abs(b - a), track.height());
    GlassPainter::paintMovingSurface(painter, chosen, GlassShape::capsule(), GlassStyle::flat, theme, theme.accent);
    const qreal d = GlassSliderTokens::thumbDiameter;
    for (const Thumb thumb : {Thumb::start, Thumb::end}) {
        const QPointF centre = thumbCentre(thumb);
        const QRectF disc(centre.x() - d / 2, centre.y() - d / 2, d, d);
        GlassPainter::paintMovingSurface(painter, disc, GlassShape::oval(), GlassStyle::flat, theme, Qt::white);
        if (hasFocus() && thumb == m_keyThumb) {
            painter.setPen(QPen(theme.accent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(-2, -2, 2, 2));
        }
    }
}

void GlassRangeSlider::mousePressEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    const qreal toStart = std::abs(x - xOf(m_start));
    const qreal toEnd = std::abs(x - xOf(m_end));
    // On a tie (both thumbs on one spot) the side of the press decides.
    if (toStart == toEnd)
        m_keyThumb = valueAt(x) < m_start ? Thumb::start : Thumb::end;
    else
        m_keyThumb = toStart < toEnd ? Thumb::start : Thumb::end;
    m_dragging = true;
    moveThumb(m_keyThumb, valueAt(x));
}

void GlassRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveThumb(m_keyThumb, valueAt(event->position().x()));
}

void GlassRangeSlider::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

int GlassRangeSlider::arrowStep(const QKeyEvent *event) const { return sliderArrowStep(event, layoutDirection()); }

void GlassRangeSlider::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        m_keyThumb = m_keyThumb == Thumb::start ? Thumb::end : Thumb::start;
        update();
        return;
    }
    const int step = arrowStep(event);
    if (step == 0) {
        // The base class ignores the key, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    // One press moves a whole division when there are any: range 0 to 10 in 5 divisions steps by
    // 2.
    const double unit =
        m_divisions > 0 ? (m_max - m_min) / m_divisions : (m_max - m_min) * GlassSliderTokens::keyStepFraction;
    moveThumb(m_keyThumb, (m_keyThumb == Thumb::start ? m_start : m_end) + step * unit);
}

bool GlassRangeSlider::event(QEvent *event)
{
    // Claims its arrows before focus traversal sees them.
    if (event->type() == QEvent::ShortcutOverride && arrowStep(static_cast<QKeyEvent *>(event)) != 0) {
        // Accepting the override makes Qt send the arrow as an ordinary key press, which reaches
        // keyPressEvent().
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}

/*
 * Draws and drives a slider whose state is m_start and m_end, kept between m_min and m_max.
 * Program changes go through setValues, which emits no change signal; the mouse, the arrow keys
 * and assistive tools go through moveThumb, which does. xOf and valueAt map between values and
 * pixels in opposite directions, both from trackRect and both mirrored for right-to-left, so
 * drawing and pressing agree. m_keyThumb names the thumb that drags, keys and semantics act on.
 */
#include "GlassSlider.h"

#include "platform/glass/painting/GlassPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zel {

using Tokens = GlassSliderTokens;

// Two thumbs start at 0 and 1, the whole default range. A single thumb is Thumb::end and
// m_keyThumb stays there, so the mouse and key handlers can use m_keyThumb without asking which
// kind of slider this is.
GlassSlider::GlassSlider(Thumbs thumbs, QWidget *parent)
    : QWidget(parent), m_thumbs(thumbs), m_end(thumbs == Thumbs::two ? 1 : 0),
      m_keyThumb(thumbs == Thumbs::two ? Thumb::start : Thumb::end)
{
    GlassSemantics::install();
    // A range takes a click's focus too, so the thumb it moved shows its ring.
    setFocusPolicy(isRange() ? Qt::StrongFocus : Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(Tokens::height);
}

void GlassSlider::setRange(double min, double max)
{
    m_min = min;
    // A max below min collapses the range to one point, because std::clamp in snapped needs
    // ordered bounds.
    m_max = std::max(min, max);
    // Pulls the values into the new range, and a single thumb's m_start to the new minimum.
    // Widening does not restore them: 8 in 0 to 10 becomes 5 under 0 to 5, and stays 5 when the
    // range is 0 to 10 again.
    setValues(m_start, m_end);
    // Needed even when the values stay the same, since they now sit elsewhere on the track.
    update();
}

void GlassSlider::setDivisions(int divisions)
{
    m_divisions = std::max(0, divisions);
    setValues(m_start, m_end);
    update();
}

// With two thumbs this also sends the start thumb to the minimum.
void GlassSlider::setValue(double value) { setValues(m_min, value); }

void GlassSlider::setValues(double start, double end)
{
    const double nextStart = isRange() ? snapped(std::min(start, end)) : m_min;
    const double nextEnd = snapped(isRange() ? std::max(start, end) : end);
    // Position reports set the same value many times a second: only a change repaints.
    if (nextStart == m_start && nextEnd == m_end)
        return;
    m_start = nextStart;
    m_end = nextEnd;
    update();
    if (isRange())
        tellRangeChanged();
}

void GlassSlider::setActiveColour(const QColor &colour)
{
    m_active = colour;
    update();
}

void GlassSlider::setInactiveAlpha(qreal alpha)
{
    m_inactiveAlpha = alpha;
    update();
}

void GlassSlider::setLabel(const QString &label)
{
    if (label == m_label)
        return; // a reader is told of a new name only
    m_label = label;
    GlassSemantics::notifyChanged(this);
}

void GlassSlider::setValueText(std::function<QString(double)> format)
{
    m_valueText = std::move(format);
    GlassSemantics::notifyValueChanged(this);
}

void GlassSlider::setRangeText(std::function<QString(double, double)> format)
{
    m_rangeText = std::move(format);
    // rangeText supplies both the value's text and the description, so both are announced.
    GlassSemantics::notifyValueChanged(this);
    tellRangeChanged();
}

std::optional<SemanticsValue> GlassSlider::semanticsValue() const
{
    if (!isRange())
        return SemanticsValue{m_end, m_min, m_max, keyStep(), m_valueText ? m_valueText(m_end) : QString()};
    const double current = m_keyThumb == Thumb::start ? m_start : m_end;
    return SemanticsValue{current, m_min, m_max, keyStep(), rangeText()};
}

QString GlassSlider::semanticsDescription() const { return isRange() ? rangeText() : QString(); }

QString GlassSlider::rangeText() const
{
    return m_rangeText ? m_rangeText(m_start, m_end)
                       : QString::number(m_start) + QStringLiteral(" - ") + QString::number(m_end);
}

void GlassSlider::setSemanticsValue(double value) { moveThumb(isRange() ? m_keyThumb : Thumb::end, value); }

// With divisions, one step is one whole division, as snapped would round a much smaller one back
// to where it began. For 0 to 10, five divisions give 2 and no divisions give 0.5.
double GlassSlider::keyStep() const
{
    return m_divisions > 0 ? (m_max - m_min) / m_divisions : (m_max - m_min) * Tokens::keyStepFraction;
}

// Clamps, then rounds to the nearest division counted from m_min. With 10 to 20 in four divisions
// the step is 2.5, so 13 is 1.2 steps and becomes 12.5. An empty range skips the rounding, which
// would divide by zero.
double GlassSlider::snapped(double value) const
{
    value = std::clamp(value, m_min, m_max);
    if (m_divisions > 0 && m_max > m_min) {
        const double step = (m_max - m_min) / m_divisions;
        value = m_min + std::round((value - m_min) / step) * step;
    }
    return value;
}

QRectF GlassSlider::trackRect() const
{
    // Half a thumb is kept free at each side so that a thumb at either end is not cut off: 200
    // wide without margins, the track runs from 10 to 190.
    const QRectF room = QRectF(contentsRect()).adjusted(Tokens::thumbDiameter / 2, 0, -Tokens::thumbDiameter / 2, 0);
    return {room.left(), (height() - Tokens::trackHeight) / 2, std::max<qreal>(0, room.width()), Tokens::trackHeight};
}

qreal GlassSlider::xOf(double value) const
{
    const QRectF track = trackRect();
    const qreal fraction = m_max > m_min ? (value - m_min) / (m_max - m_min) : 0;
    return layoutDirection() == Qt::RightToLeft ? track.right() - fraction * track.width()
                                                : track.left() + fraction * track.width();
}

// The result is not snapped; moveThumb does that. Positions beyond the track give the nearest end.
double GlassSlider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    if (track.width() <= 0)
        return m_min;
    qreal fraction = (x - track.left()) / track.width();
    if (layoutDirection() == Qt::RightToLeft)
        fraction = 1 - fraction;
    return m_min + std::clamp<qreal>(fraction, 0, 1) * (m_max - m_min);
}

QPointF GlassSlider::thumbCentre(Thumb thumb) const
{
    return {xOf(thumb == Thumb::start ? m_start : m_end), height() / 2.0};
}

// The moving thumb stops at the other one: with 2 and 6, sending the start to 9 gives 6 and 6.
// Both fields are stored before anyone is notified, so a slot that reads them back sees the new
// state.
void GlassSlider::moveThumb(Thumb thumb, double value)
{
    const double next = snapped(value);
    const double start = thumb == Thumb::start ? std::min(next, m_end) : m_start;
    const double end = thumb == Thumb::end ? std::max(next, m_start) : m_end;
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
    GlassSemantics::notifyValueChanged(this);
    if (isRange()) {
        tellRangeChanged();
        emit valuesChanged(m_start, m_end);
        return;
    }
    emit valueChanged(m_end);
}

void GlassSlider::tellRangeChanged()
{
    // A reader says the range from the description: it is told when that changes.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void GlassSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    const qreal d = Tokens::thumbDiameter;
    QList<std::pair<Thumb, QRectF>> discs;
    for (const Thumb thumb : {Thumb::start, Thumb::end}) {
        if (isRange() || thumb == Thumb::end) {
            const QPointF centre = thumbCentre(thumb);
            discs.append({thumb, QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d)});
        }
    }
    // The track is cut round each thumb: the thumb's rim meets the sheet, not the track.
    QPainterPath open;
    open.addRect(rect());
    for (const auto &[thumb, disc] : std::as_const(discs)) {
        QPainterPath gap;
        gap.addEllipse(disc.adjusted(-Tokens::thumbGap, -Tokens::thumbGap, Tokens::thumbGap, Tokens::thumbGap));
        open -= gap;
    }
    painter.save();
    painter.setClipPath(open);
    const QRectF track = trackRect();
    GlassPainter::paintSurface(painter, track, GlassShape::capsule(), GlassStyle::flat, theme,
                               GlassTheme::withAlpha(theme.onSurface, m_inactiveAlpha));
    const qreal a = xOf(m_start);
    const qreal b = xOf(m_end);
    // In right-to-left the start lies to the right of the end, hence the min and abs. With one
    // thumb m_start is the minimum, so the fill begins at the track's edge.
    const QRectF chosen(std::min(a, b), track.top(), std::abs(b - a), track.height());
    GlassPainter::paintMovingSurface(painter, chosen, GlassShape::capsule(), GlassStyle::flat, theme,
                                     m_active.isValid() ? m_active : theme.accent);
    // The clip must go before the thumbs are drawn, as they lie exactly in the holes cut out of
    // it.
    painter.restore();
    // Drawn afresh, as the fill is: a thumb moves with the value, and a face kept for each
    // place it passes would only fill the face cache.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[thumb, disc] : std::as_const(discs)) {
        // A pen is centred on its outline, so moving in by half the rim keeps the thumb within its
        // diameter.
        const qreal half = Tokens::thumbRim / 2;
        painter.setPen(QPen(theme.onSurface, Tokens::thumbRim));
        painter.setBrush(Qt::white);
        painter.drawEllipse(disc.adjusted(half, half, -half, -half));
        if (isRange() && hasFocus() && thumb == m_keyThumb) {
            painter.setPen(QPen(theme.accent, 2));
            painter.setBrush(Qt::NoBrush);
            // Two pixels out with a pen of 2, the ring covers 1 to 3 pixels from the thumb, which
            // just fits the gap in the track.
            painter.drawEllipse(disc.adjusted(-2, -2, 2, 2));
        }
    }
}

void GlassSlider::mousePressEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    if (isRange()) {
        const qreal toStart = std::abs(x - xOf(m_start));
        const qreal toEnd = std::abs(x - xOf(m_end));
        // On a tie (both thumbs on one spot) the side of the press decides.
        if (toStart == toEnd)
            m_keyThumb = valueAt(x) < m_start ? Thumb::start : Thumb::end;
        else
            m_keyThumb = toStart < toEnd ? Thumb::start : Thumb::end;
    }
    m_dragging = true;
    // Sent before the first move, so listeners know of the drag when the value changes.
    emit dragStarted();
    moveThumb(m_keyThumb, valueAt(x));
}

void GlassSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveThumb(m_keyThumb, valueAt(event->position().x()));
}

void GlassSlider::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit dragEnded(m_end);
}

int GlassSlider::arrowStep(const QKeyEvent *event) const
{
    // macOS marks arrow keys with the keypad modifier, so that one is let through. Other modifiers
    // leave the key to whoever else wants it.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return 0;
    const int sign = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    if (event->key() == Qt::Key_Right)
        return sign;
    if (event->key() == Qt::Key_Left)
        return -sign;
    return 0;
}

void GlassSlider::keyPressEvent(QKeyEvent *event)
{
    if (isRange() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_keyThumb = m_keyThumb == Thumb::start ? Thumb::end : Thumb::start;
        update();
        GlassSemantics::notifyValueChanged(this);
        return;
    }
    const int step = arrowStep(event);
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // May run past the range or the other thumb; moveThumb limits it.
    moveThumb(m_keyThumb, (m_keyThumb == Thumb::start ? m_start : m_end) + step * keyStep());
    // Each arrow press counts as a finished drag, without a dragStarted and even if the thumb was
    // already at its limit.
    emit dragEnded(m_end);
}

bool GlassSlider::event(QEvent *event)
{
    // Claims its arrows before focus traversal sees them.
    if (event->type() == QEvent::ShortcutOverride && arrowStep(static_cast<QKeyEvent *>(event)) != 0) {
        // An accepted ShortcutOverride makes Qt deliver the key to keyPressEvent instead of trying
        // it as a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}

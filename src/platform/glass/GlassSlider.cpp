/*
 * Turns pointer positions and arrow keys into a value between two limits and paints it as a track
 * with a thumb. Mouse, keyboard and assistive input all end in userSet, which snaps the value,
 * repaints and announces the change; setValue takes the quiet path and emits nothing. The track
 * rectangle is the shared reference: valueAt maps a position on it to a value, and paintEvent does
 * the reverse, so both must mirror right-to-left layouts alike.
 */
#include "GlassSlider.h"

#include "GlassPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zel {

using Tokens = GlassSliderTokens;

GlassSlider::GlassSlider(QWidget *parent) : QWidget(parent)
{
    GlassSemantics::install();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(Tokens::height);
}

// Reversed limits collapse to min, so setRange(5, 2) gives 5 to 5. The clamp below relies on this,
// since std::clamp needs its lower bound not above its upper one.
void GlassSlider::setRange(double min, double max)
{
    m_min = min;
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
    update();
}

void GlassSlider::setDivisions(int divisions)
{
    m_divisions = std::max(0, divisions);
    update();
}

// Emits no valueChanged, so a listener can write the value back without starting a loop.
void GlassSlider::setValue(double value)
{
    const double next = snapped(value);
    if (next == m_value)
        return;
    m_value = next;
    update();
}

void GlassSlider::setValueText(std::function<QString(double)> format)
{
    m_valueText = std::move(format);
    GlassSemantics::notifyValueChanged(this);
}

std::optional<SemanticsValue> GlassSlider::semanticsValue() const
{
    return SemanticsValue{m_value, m_min, m_max, keyStep(), m_valueText ? m_valueText(m_value) : QString()};
}

// With divisions the step is one whole division, because snapping could round a smaller move back
// to where it began: 0 to 100 in 4 divisions steps by 25. Without them, 0 to 1 steps by 0.05.
double GlassSlider::keyStep() const
{
    return m_divisions > 0 ? (m_max - m_min) / m_divisions : (m_max - m_min) * Tokens::keyStepFraction;
}

void GlassSlider::setActiveColour(const QColor &colour)
{
    m_active = colour;
    update();
}

void GlassSlider::setLabel(const QString &label)
{
    m_label = label;
    GlassSemantics::notifyChanged(this);
}

double snapSliderValue(double value, double min, double max, int divisions)
{
    value = std::clamp(value, min, max);
    // An empty range would make the step zero and the division below invalid. From 0 to 10 in 4
    // divisions the step is 2.5, so 6 lies 2.4 steps in, rounds to 2 and becomes 5.
    if (divisions > 0 && max > min) {
        const double step = (max - min) / divisions;
        value = min + std::round((value - min) / step) * step;
    }
    return value;
}

QRectF sliderTrackRect(const QSizeF &size)
{
    // Half a thumb is kept free at both ends, so the thumb stays inside the widget at min and max.
    // A slider 200 wide has its track from 10 to 190.
    const qreal inset = GlassSliderTokens::thumbDiameter / 2;
    return {inset, (size.height() - GlassSliderTokens::trackHeight) / 2, std::max<qreal>(0, size.width() - 2 * inset),
            GlassSliderTokens::trackHeight};
}

double GlassSlider::snapped(double value) const { return snapSliderValue(value, m_min, m_max, m_divisions); }

QRectF GlassSlider::trackRect() const { return sliderTrackRect(size()); }

double GlassSlider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    if (track.width() <= 0)
        return m_min;
    // At a width of 200, x = 55 gives (55 - 10) / 180 = 0.25, or 0.75 right-to-left. Positions
    // beyond the track are clamped to its ends below.
    qreal fraction = (x - track.left()) / track.width();
    if (layoutDirection() == Qt::RightToLeft)
        fraction = 1 - fraction;
    return m_min + std::clamp<qreal>(fraction, 0, 1) * (m_max - m_min);
}

// Compares after snapping, so a drag within one division emits nothing until the thumb reaches
// another stop.
void GlassSlider::userSet(double value)
{
    const double next = snapped(value);
    if (next == m_value)
        return;
    m_value = next;
    update();
    GlassSemantics::notifyValueChanged(this);
    emit valueChanged(m_value);
}

void GlassSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    const QColor active = m_active.isValid() ? m_active : theme.accent;
    const QRectF track = trackRect();
    // An empty range puts the thumb at the start instead of dividing by zero.
    const qreal fraction = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    GlassPainter::paintSurface(painter, track, GlassShape::capsule(), GlassStyle::flat, theme,
                               GlassTheme::withAlpha(theme.onSurface, Tokens::inactiveAlpha));
    const qreal filled = track.width() * fraction;
    const QRectF done = rtl ? QRectF(track.right() - filled, track.top(), filled, track.height())
                            : QRectF(track.left(), track.top(), filled, track.height());
    GlassPainter::paintMovingSurface(painter, done, GlassShape::capsule(), GlassStyle::flat, theme, active);
    const qreal cx = rtl ? track.right() - filled : track.left() + filled;
    const QRectF thumb(cx - Tokens::thumbDiameter / 2, (height() - Tokens::thumbDiameter) / 2, Tokens::thumbDiameter,
                       Tokens::thumbDiameter);
    GlassPainter::paintMovingSurface(painter, thumb, GlassShape::oval(), GlassStyle::flat, theme, Qt::white);
}

void GlassSlider::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    // Sent before the value moves, so listeners can still read the old value.
    emit dragStarted();
    userSet(valueAt(event->position().x()));
}

void GlassSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        userSet(valueAt(event->position().x()));
}

void GlassSlider::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit dragEnded(m_value);
}

int sliderArrowStep(const QKeyEvent *event, Qt::LayoutDirection direction)
{
    // Arrows on the numeric keypad, and on macOS the ordinary ones too, carry KeypadModifier and
    // must still count.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return 0;
    const int sign = direction == Qt::RightToLeft ? -1 : 1;
    if (event->key() == Qt::Key_Right)
        return sign;
    if (event->key() == Qt::Key_Left)
        return -sign;
    return 0;
}

int GlassSlider::arrowStep(const QKeyEvent *event) const { return sliderArrowStep(event, layoutDirection()); }

void GlassSlider::keyPressEvent(QKeyEvent *event)
{
    const int step = arrowStep(event);
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The range needs no check here, since userSet clamps. Each handled press is a finished
    // change, so dragEnded follows even when the value was already at its limit.
    userSet(m_value + step * keyStep());
    emit dragEnded(m_value);
}

bool GlassSlider::event(QEvent *event)
{
    // Claims its arrows before focus traversal sees them.
    if (event->type() == QEvent::ShortcutOverride && arrowStep(static_cast<QKeyEvent *>(event)) != 0) {
        // Accepting the override makes Qt deliver the key as a normal press, which then reaches
        // keyPressEvent.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}

/*
 * Supplies the gate's two hand-painted controls, a pill-shaped button and a progress bar, both
 * drawn from the gate's tokens and not from the desktop style. The button shows one highlight for
 * keyboard focus and pointer hover alike, and the four focus and hover handlers keep it on while
 * either holds. The bar turns its value into a safe fraction once, and both its painting and its
 * spoken percentage work from that.
 */
#include "BootstrapGateParts.h"

#include "BootstrapGate.h"
#include "core/focus/DpadKeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zel {

GateButton::GateButton(const QString &label, bool primary, QWidget *parent)
    : QAbstractButton(parent), m_primary(primary)
{
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QFont GateButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(BootstrapGateTokens::textSize);
    font.setWeight(QFont::Weight(BootstrapGateTokens::buttonTextWeight));
    return font;
}

QSize GateButton::sizeHint() const
{
    using T = BootstrapGateTokens;
    const QFontMetrics metrics(labelFont());
    // With text 100 wide and 18 high, the width is 100 + 44 = 144, while the height of 18 + 24 =
    // 42 is raised to the minimum of 44.
    return QSize(std::max(T::buttonMinSide, metrics.horizontalAdvance(text()) + 2 * T::buttonPaddingHorizontal),
                 std::max(T::buttonMinSide, metrics.height() + 2 * T::buttonPaddingVertical));
}

void GateButton::paintEvent(QPaintEvent *)
{
    using T = BootstrapGateTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the outline, so insetting by half its width keeps the whole ring inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(T::ringWidth / 2, T::ringWidth / 2, -T::ringWidth / 2, -T::ringWidth / 2);
    // A button 44 high has a box of 42, so the radius drops from 24 to 21 and the ends become half
    // circles.
    const qreal radius = std::min(T::buttonRadius, box.height() / 2);
    painter.setPen(m_highlight ? QPen(QColor::fromRgba(T::highlightRing), T::ringWidth) : Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_primary ? T::primaryFill : T::secondaryFill));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(labelFont());
    painter.setPen(m_primary ? QColor::fromRgba(T::primaryText) : QColor(Qt::white));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void GateButton::keyPressEvent(QKeyEvent *event)
{
    if (isDpadActivateKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GateButton::setHighlight(bool highlight)
{
    if (m_highlight == highlight)
        return;
    m_highlight = highlight;
    update();
}

void GateButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    setHighlight(true);
}

void GateButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // Losing focus must not drop the highlight while the pointer is still over the button;
    // leaveEvent() makes the matching check for focus.
    setHighlight(underMouse());
}

void GateButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHighlight(true);
}

void GateButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHighlight(hasFocus());
}

GateProgressBar::GateProgressBar(double value, const QString &label, QWidget *parent)
    : QWidget(parent), m_value(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0)
{
    setAccessibleName(label);
    setAccessibleDescription(percentText(m_value));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString GateProgressBar::percentText(double value)
{
    // Rounds to the nearest whole number: 0.456 gives 46%.
    return QString::number(std::lround(value * 100)) + u'%';
}

QSize GateProgressBar::sizeHint() const { return QSize(BootstrapGateTokens::panelMaxWidth, BootstrapGateTokens::progressHeight); }

void GateProgressBar::paintEvent(QPaintEvent *)
{
    using T = BootstrapGateTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), T::progressRadius, T::progressRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor::fromRgba(T::progressTrack));
    // At width 400 and value 0.25 the fill is 100 wide, starting at x 0, or at x 300 when the
    // layout runs right to left.
    const int filled = int(std::round(width() * m_value));
    const QRect fill = layoutDirection() == Qt::RightToLeft ? QRect(width() - filled, 0, filled, height())
                                                             : QRect(0, 0, filled, height());
    painter.fillRect(fill, Qt::white);
}

}

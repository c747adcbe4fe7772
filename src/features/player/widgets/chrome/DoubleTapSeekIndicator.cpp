/*
 * Paints a translucent black disc with a white glyph that fades away by itself. The constructor
 * starts the animation; its ticks store a new m_opacity and ask for a repaint, and paintEvent()
 * draws disc and glyph at that opacity. placeIn() computes a rectangle and moves nothing, so the
 * caller has to apply the result.
 */
#include "DoubleTapSeekIndicator.h"

#include "core/activity/AppActivity.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace zel {

using IndicatorTokens = DoubleTapSeekIndicatorTokens;

DoubleTapSeekIndicator::DoubleTapSeekIndicator(bool forward, GlassGlyph glyph, const QString &label, bool reducedMotion,
                                               QWidget *parent)
    : QWidget(parent), m_forward(forward), m_glyph(glyph)
{
    setObjectName(forward ? QStringLiteral("double-tap-forward") : QStringLiteral("double-tap-back"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
    resize(IndicatorTokens::diameter, IndicatorTokens::diameter);
    // With no animation m_opacity stays at 1.0, so the mark keeps full strength for as long as it
    // exists.
    if (reducedMotion)
        return;
    auto *fade = new QVariantAnimation(this);
    AppActivity::watch(fade);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(int(IndicatorTokens::fade.count()));
    // The ease-in curve: slow at first, quick at the end.
    QEasingCurve easeIn(QEasingCurve::BezierSpline);
    easeIn.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    fade->setEasingCurve(easeIn);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    // The animation frees itself when it ends; the widget stays behind at opacity 0.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect DoubleTapSeekIndicator::placeIn(const QRect &area) const
{
    const qreal side = m_forward ? IndicatorTokens::alignment : -IndicatorTokens::alignment;
    const int free = area.width() - width();
    // Maps side from -1..1 to 0..free. In an area 1080 wide starting at 0, a mark of 80 leaves
    // 1000 free: forward lands at 1000 * 1.5 / 2 = 750, back at 1000 * 0.5 / 2 = 250.
    const int x = area.x() + qRound(free * (side + 1) / 2);
    return QRect(x, area.y() + (area.height() - height()) / 2, width(), height());
}

void DoubleTapSeekIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, IndicatorTokens::circleAlpha));
    painter.drawEllipse(rect());
    const QRectF icon(IndicatorTokens::padding, IndicatorTokens::padding, IndicatorTokens::iconSize,
                      IndicatorTokens::iconSize);
    GlassGlyphs::paint(painter, m_glyph, icon, Qt::white);
}

}

/*
 * Paints pulsing placeholder boxes in the shape of the home page: a hero and, below it, rails of
 * cards under title bars. boxesFor() works out the layout from a width alone, and both sizeHint()
 * and paintEvent() use it, so the height asked for fits what is drawn. A single animation supplies
 * the opacity and asks for a repaint with each new value.
 */
#include "HomeSkeleton.h"

#include "core/activity/AppActivity.h"
#include "core/theme/CardMetrics.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zel {

using SkeletonTokens = HomeSkeletonTokens;

HomeSkeleton::HomeSkeleton(QWidget *parent) : QWidget(parent), m_pulse(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("home-skeleton"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    m_pulse->setStartValue(SkeletonTokens::pulseLow);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(SkeletonTokens::pulseMs);
    m_pulse->setEasingCurve(QEasingCurve::InOutCubic);
    AppActivity::watch(m_pulse);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The animation runs one way and ends; turning it round before starting it again makes it
    // begin at the value it stopped on, so the pulse goes on without a jump.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                 : QAbstractAnimation::Forward);
        m_pulse->start();
    });
    m_pulse->start();
}

QList<QRectF> HomeSkeleton::boxesFor(qreal width, QRectF *hero)
{
    const CardMetrics metrics(width);
    const qreal cardWidth = metrics.isDesktop() ? 170 : metrics.isTablet() ? 150 : 130;
    const qreal padding = metrics.horizontalPadding();
    const qreal heroHeight = metrics.heroHeight();
    QRectF heroBox(0, 0, width, heroHeight);
    if (metrics.isTablet()) {
        // The card is centred and 16:9: 800 wide in a page of 1000 it starts at x = 100 and is 450
        // high.
        const qreal w = CardMetrics::heroPeekCardWidthFor(width);
        heroBox = QRectF((width - w) / 2, SkeletonTokens::heroTop, w, w * 9 / 16);
    }
    if (hero)
        *hero = heroBox;
    QList<QRectF> boxes;
    // The rails start below the full hero height, even when the hero box itself is a smaller card.
    qreal y = heroHeight;
    for (int section = 0; section < SkeletonTokens::sections; ++section) {
        y += SkeletonTokens::sectionGap;
        boxes << QRectF(padding, y, SkeletonTokens::titleBarWidth, SkeletonTokens::titleBarHeight);
        y += SkeletonTokens::titleBarHeight + SkeletonTokens::gapAfterTitle;
        for (int card = 0; card < SkeletonTokens::cardsPerRail; ++card)
            boxes << QRectF(padding + card * (cardWidth + SkeletonTokens::cardGap), y, cardWidth,
                            cardWidth * SkeletonTokens::posterAspect);
        y += cardWidth * SkeletonTokens::posterAspect;
    }
    return boxes;
}

QSize HomeSkeleton::sizeHint() const
{
    // The last box is a card of the last rail, so its bottom is the lowest edge of the content.
    const QList<QRectF> boxes = boxesFor(std::max(width(), 1));
    return {width(), qCeil(boxes.last().bottom())};
}

void HomeSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(m_pulse->currentValue().toReal());
    painter.setBrush(GlassTheme::withAlpha(GlassTheme::of(this).onSurface, SkeletonTokens::fillAlpha));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF hero;
    const QList<QRectF> boxes = boxesFor(width(), &hero);
    const CardMetrics metrics(width());
    const qreal heroRadius = metrics.isTablet() ? SkeletonTokens::heroRadius : 0;
    painter.drawRoundedRect(hero, heroRadius, heroRadius);
    for (QRectF box : boxes) {
        // The boxes are laid out left to right and mirrored here: in a width of 400 a box from 16
        // to 146 moves to x = 254.
        if (rtl)
            box.moveLeft(width() - box.right());
        painter.drawRoundedRect(box, SkeletonTokens::radius, SkeletonTokens::radius);
    }
}

}

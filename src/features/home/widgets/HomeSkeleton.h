#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zel {

struct HomeSkeletonTokens {
    static constexpr int sections = 3;
    static constexpr int cardsPerRail = 6;
    static constexpr int sectionGap = 28;
    static constexpr int titleBarHeight = 44;
    static constexpr int titleBarWidth = 160;
    static constexpr int gapAfterTitle = 12;
    static constexpr int cardGap = 20;
    static constexpr qreal posterAspect = 1.5;
    static constexpr qreal radius = 12;
    static constexpr qreal heroRadius = 16;
    static constexpr qreal heroTop = 16;
    static constexpr qreal fillAlpha = 0.08;
    static constexpr int pulseMs = 1100;
    static constexpr qreal pulseLow = 0.45;
};

// The home page while its first feed loads: a hero box and three rails of poster
// placeholders, pulsing. Not scrollable and not read by assistive technology.
class HomeSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit HomeSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Where each placeholder sits for a width: the hero first, then per section the
    // title bar and the cards.
    static QList<QRectF> boxesFor(qreal width, QRectF *hero = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_pulse = nullptr;
};

}

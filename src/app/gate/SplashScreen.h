#pragma once

#include <QImage>
#include <QWidget>
#include <chrono>

class QSvgRenderer;
class QVariantAnimation;

namespace zel {

struct SplashScreenTokens {
    static constexpr std::chrono::milliseconds duration{1600};
    static constexpr int markSide = 96;
    static constexpr int markWordGap = 26;
    static constexpr qreal letterSize = 22;
    static constexpr qreal letterGapStart = 8; // shrinks by 4 while tracking runs
    static constexpr qreal letterGapShrink = 4;
    static constexpr qreal letterFade = 0.15;
    // Intervals of the run, as fractions of the duration.
    static constexpr qreal markFrom = 0.09375, markTo = 0.5;
    static constexpr qreal sweepFrom = 0.3125, sweepTo = 0.6875;
    static constexpr qreal trackingFrom = 0.5625, trackingTo = 0.9375;
    static constexpr qreal settleFrom = 0.9375;
    static constexpr qreal markScaleFrom = 0.55;
    static constexpr qreal settleScaleFrom = 1.02;
    static constexpr qreal sweepHalfSpan = 0.9;
    static constexpr qreal sweepAlpha = 0.5;
    // Room left around the column when only it is repainted: antialiasing and the
    // letters' overhang past their advances.
    static constexpr int repaintMargin = 22;
};

// The brand splash: the mark fades and grows in, a band of light crosses it, the
// product name appears letter by letter while its spacing tightens, and the whole
// settles. It runs once; with reduced motion it shows its last frame at once.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(bool reducedMotion, QWidget *parent = nullptr);
    ~SplashScreen() override;

    // Where the run stands, 0 to 1.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    static QString productName();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintMark(QPainter &painter, const QRectF &box);
    void paintWordmark(QPainter &painter, qreal centreX, qreal top) const;
    QFont letterFont() const;
    // The name's width with this spacing between its letters.
    qreal nameWidth(qreal gap) const;
    // The mark's box and the name's line (at its widest) with the column at rest.
    QRectF markBox() const;
    QRectF nameBox() const;
    qreal nameTop() const;
    // Where a part can draw at any point of the run: a new frame repaints only the
    // parts that change, the background around them stays from the first paint.
    QRect repaintBounds(const QRectF &atRest) const;

    QSvgRenderer *m_mark = nullptr;
    // The mark rendered at the size it is drawn at, once per size.
    QImage m_markImage;
    QVariantAnimation *m_animation = nullptr;
    qreal m_progress = 0.0;
};

}

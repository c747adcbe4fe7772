/*
 * Draws a run of 1.6 seconds from one number, m_progress, which goes from 0 to 1. The animation
 * feeds setProgress, which clamps the value, works out which parts of the picture it alters and
 * requests a repaint of just those; paintEvent then derives opacity, scale and spacing afresh from
 * m_progress, so a given value gives the same frame however it was reached. The layout helpers
 * compute boxes for the column at rest, and both the repaint requests and the painting use them.
 * With reduced motion no animation exists and the progress starts at 1.
 */
#include "SplashScreen.h"

#include "core/activity/AppActivity.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>
#include <QTransform>
#include <QVariantAnimation>
#include <QtMath>

namespace zel {
namespace {

const QColor kSplashBackground(0xFF050608);

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), as CSS defines it.
qreal splashBezier(qreal x1, qreal y1, qreal x2, qreal y2, qreal x)
{
    // The curve's end points are 0 and 1, so the term of the first drops out and that of the last
    // is just t cubed.
    const auto coordinate = [](qreal a, qreal b, qreal t) {
        return 3 * a * (1 - t) * (1 - t) * t + 3 * b * (1 - t) * t * t + t * t * t;
    };
    // The curve gives x and y for a parameter t, so t is first searched for the wanted x by
    // bisection. Thirty halvings leave an error of about one part in a billion. The search needs x
    // to rise with t, which holds while x1 and x2 lie between 0 and 1.
    qreal low = 0, high = 1, t = x;
    for (int i = 0; i < 30; ++i) {
        t = (low + high) / 2;
        if (coordinate(x1, x2, t) < x)
            low = t;
        else
            high = t;
    }
    return coordinate(y1, y2, t);
}

qreal splashEaseOut(qreal x) { return splashBezier(0, 0, 0.58, 1, x); }
qreal splashEaseOutCubic(qreal x) { return splashBezier(0.215, 0.61, 0.355, 1, x); }
qreal splashEaseInOut(qreal x) { return splashBezier(0.42, 0, 0.58, 1, x); }

// The run's progress mapped into an interval of it, 0 before and 1 after.
qreal splashInterval(qreal progress, qreal from, qreal to)
{
    // For the sweep, 0.3125 to 0.6875, a progress of 0.5 gives 0.1875 / 0.375 = 0.5. The two ends
    // must differ, or this divides by zero.
    return std::clamp((progress - from) / (to - from), 0.0, 1.0);
}

}

SplashScreen::SplashScreen(bool reducedMotion, QWidget *parent)
    : QWidget(parent), m_mark(new QSvgRenderer(QStringLiteral(":/assets/brand/zel_mark.svg"), this))
{
    // Qt does not clear the widget before an opaque paint, so paintEvent has to fill the
    // background of the area it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(productName());
    // The splash is drawn left to right whatever the language.
    setLayoutDirection(Qt::LeftToRight);
    // m_animation stays null on this path, which is why showEvent tests it before use.
    if (reducedMotion) {
        m_progress = 1.0;
        return;
    }
    m_animation = new QVariantAnimation(this);
    AppActivity::watch(m_animation);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(SplashScreenTokens::duration.count()));
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
}

SplashScreen::~SplashScreen() = default;

QString SplashScreen::productName() { return QStringLiteral("ZELVANTA"); }

void SplashScreen::setProgress(qreal progress)
{
    using T = SplashScreenTokens;
    const qreal previous = m_progress;
    m_progress = std::clamp(progress, 0.0, 1.0);
    // Only a part that looks different now is repainted; both change while the column settles.
    const auto changed = [previous, this](qreal from, qreal to) {
        // Compares the whole step from the old to the new value with the interval, so a step that
        // leaves or jumps over an interval still paints its end state. Going from 0.68 to 0.70
        // repaints the mark, because 0.68 is still inside the sweep that ends at 0.6875; going on
        // to 0.72 repaints the name only.
        return previous != m_progress && std::max(previous, m_progress) >= from && std::min(previous, m_progress) <= to;
    };
    const bool settling = changed(T::settleFrom, 1.0);
    QRegion dirty;
    if (settling || changed(T::markFrom, T::markTo) || changed(T::sweepFrom, T::sweepTo))
        dirty += repaintBounds(markBox());
    if (settling || changed(T::trackingFrom, T::trackingTo))
        dirty += repaintBounds(nameBox());
    // Until 0.09375 no part has begun, so the region is empty and no frame is requested.
    if (!dirty.isEmpty())
        update(dirty);
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A finished animation is also in the stopped state; the test for a progress of 0 keeps a
    // later show from replaying the run.
    if (m_animation && m_animation->state() == QAbstractAnimation::Stopped && m_progress == 0.0)
        m_animation->start();
}

QFont SplashScreen::letterFont() const
{
    QFont font = this->font();
    font.setPixelSize(int(SplashScreenTokens::letterSize));
    font.setBold(true);
    return font;
}

qreal SplashScreen::nameWidth(qreal gap) const
{
    const QString name = productName();
    const QFontMetricsF metrics(letterFont());
    // Eight letters have seven gaps: 56 pixels at the starting gap of 8, 28 at the final 4.
    // Advances are summed letter by letter because paintWordmark also places each letter on its
    // own.
    qreal total = gap * qreal(name.size() - 1);
    for (const QChar letter : name)
        total += metrics.horizontalAdvance(letter);
    return total;
}

qreal SplashScreen::nameTop() const
{
    using T = SplashScreenTokens;
    return markBox().top() + T::markSide + T::markWordGap;
}

QRectF SplashScreen::markBox() const
{
    using T = SplashScreenTokens;
    // Mark, gap and text line are centred as one column. In a window of 400 by 300 with a line
    // height of 28 the column is 96 + 26 + 28 = 150 high, so the mark's top is at 75 and its left
    // edge at 152.
    const qreal columnHeight = T::markSide + T::markWordGap + QFontMetricsF(letterFont()).height();
    const QPointF centre = QRectF(rect()).center();
    const qreal top = centre.y() - columnHeight / 2;
    return QRectF(centre.x() - T::markSide / 2.0, top, T::markSide, T::markSide);
}

QRectF SplashScreen::nameBox() const
{
    using T = SplashScreenTokens;
    // The name is widest before its spacing tightens, and never wider than the window.
    const qreal width = std::min<qreal>(nameWidth(T::letterGapStart), this->width());
    const qreal centreX = QRectF(rect()).center().x();
    return QRectF(centreX - width / 2, nameTop(), width, QFontMetricsF(letterFont()).height());
}

QRect SplashScreen::repaintBounds(const QRectF &atRest) const
{
    using T = SplashScreenTokens;
    // The column settles from a slightly larger size around the window's centre.
    const QPointF centre = QRectF(rect()).center();
    const QRectF larger = QTransform::fromTranslate(centre.x(), centre.y())
                              .scale(T::settleScaleFrom, T::settleScaleFrom)
                              .translate(-centre.x(), -centre.y())
                              .mapRect(atRest);
    // At the starting scale of 1.02 a point 100 pixels from the centre lies 2 pixels further out,
    // so the area covers both sizes. It is rounded outwards to whole pixels before the margin is
    // added.
    return atRest.united(larger)
        .toAlignedRect()
        .adjusted(-T::repaintMargin, -T::repaintMargin, T::repaintMargin, T::repaintMargin)
        .intersected(rect());
}

void SplashScreen::paintEvent(QPaintEvent *event)
{
    using T = SplashScreenTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(event->rect(), kSplashBackground);

    const QPointF centre = QRectF(rect()).center();
    // The settle stays at 0 until 0.9375, so the column is drawn at 1.02 for nearly the whole run
    // and reaches its true size in the last sixteenth.
    const qreal settle = splashEaseOut(splashInterval(m_progress, T::settleFrom, 1.0));
    const qreal columnScale = T::settleScaleFrom + (1.0 - T::settleScaleFrom) * settle;
    painter.translate(centre);
    painter.scale(columnScale, columnScale);
    painter.translate(-centre);

    // A part outside what this paint covers is left as it is on screen.
    const QRectF mark = markBox();
    if (event->region().intersects(repaintBounds(mark)))
        paintMark(painter, mark);
    if (event->region().intersects(repaintBounds(nameBox())))
        paintWordmark(painter, centre.x(), nameTop());
}

void SplashScreen::paintMark(QPainter &painter, const QRectF &box)
{
    using T = SplashScreenTokens;
    const qreal markRun = splashInterval(m_progress, T::markFrom, T::markTo);
    const qreal opacity = splashEaseOut(markRun);
    if (opacity <= 0.0)
        return;
    const qreal scale = T::markScaleFrom + (1.0 - T::markScaleFrom) * splashEaseOutCubic(markRun);

    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (box.size() * ratio).toSize();
    // The cache is held in device pixels: at a ratio of 2 the 96 pixel mark becomes an image of
    // 192. The ratio is compared too, so a move to a screen with another scale renders it again.
    if (m_markImage.size() != pixels || m_markImage.devicePixelRatio() != ratio) {
        m_markImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_markImage.setDevicePixelRatio(ratio);
        m_markImage.fill(Qt::transparent);
        QPainter markPainter(&m_markImage);
        markPainter.setRenderHint(QPainter::Antialiasing);
        m_mark->render(&markPainter, QRectF(QPointF(0, 0), box.size()));
    }
    // The light band is drawn over a copy of the mark, so it only lights the mark's own
    // pixels.
    QImage mark = m_markImage;
    const qreal sweep = splashEaseInOut(splashInterval(m_progress, T::sweepFrom, T::sweepTo));
    if (sweep > 0.0 && sweep < 1.0) {
        QPainter markPainter(&mark);
        markPainter.setRenderHint(QPainter::Antialiasing);
        // Alignment coordinates run from -1 to 1 across the box.
        const qreal x = 5 * sweep - 2.5;
        const auto toBox = [&box](qreal alignment, qreal extent) { return (alignment + 1) / 2 * extent; };
        QLinearGradient band(toBox(x - T::sweepHalfSpan, box.width()), toBox(x - T::sweepHalfSpan, box.height()),
                             toBox(x + T::sweepHalfSpan, box.width()), toBox(x + T::sweepHalfSpan, box.height()));
        QColor light = Qt::white;
        light.setAlphaF(T::sweepAlpha);
        // Only the middle 30 percent of the gradient is visible, which makes the band much
        // narrower than its span.
        band.setColorAt(0.35, Qt::transparent);
        band.setColorAt(0.5, light);
        band.setColorAt(0.65, Qt::transparent);
        markPainter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        markPainter.fillRect(QRectF(QPointF(0, 0), box.size()), band);
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    painter.drawImage(box, mark);
    painter.restore();
}

void SplashScreen::paintWordmark(QPainter &painter, qreal centreX, qreal top) const
{
    using T = SplashScreenTokens;
    const QString name = productName();
    const int letters = int(name.size());
    const qreal tracking = splashEaseOut(splashInterval(m_progress, T::trackingFrom, T::trackingTo));
    const qreal gap = T::letterGapStart - T::letterGapShrink * tracking;
    const QFontMetricsF metrics(letterFont());
    const qreal total = nameWidth(gap);
    // Scaled down to fit a narrow window.
    const qreal fit = std::min(1.0, width() / std::max(total, 1.0));

    painter.save();
    painter.setFont(letterFont());
    painter.setPen(Qt::white);
    painter.translate(centreX, top);
    painter.scale(fit, fit);
    // The last letter has finished when tracking does.
    const qreal step = (T::trackingTo - T::trackingFrom - T::letterFade) / std::max(letters - 1, 1);
    qreal x = -total / 2;
    for (int i = 0; i < letters; ++i) {
        const qreal from = T::trackingFrom + i * step;
        painter.setOpacity(splashEaseOut(splashInterval(m_progress, from, from + T::letterFade)));
        // drawText takes the baseline, so the ascent moves the letters down from the line's top.
        painter.drawText(QPointF(x, metrics.ascent()), name.at(i));
        x += metrics.horizontalAdvance(name.at(i)) + gap;
    }
    painter.restore();
}

}

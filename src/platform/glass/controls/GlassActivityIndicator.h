#pragma once

#include <QWidget>

namespace zel {

struct GlassActivityIndicatorTokens {
    static constexpr qreal defaultRadius = 10;
    static constexpr int spokes = 8;
    static constexpr qreal spokeWidthRatio = 0.22;   // of the radius
    static constexpr qreal spokeInnerRatio = 0.45;   // where a spoke starts, of the radius
    static constexpr qreal faintestAlpha = 0.22;
};

// The platform activity indicator: spokes around a centre, fading round the circle.
// Animations are off in this application, so it shows one still frame.
class GlassActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit GlassActivityIndicator(qreal radius = GlassActivityIndicatorTokens::defaultRadius, QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 0.0;
};

}

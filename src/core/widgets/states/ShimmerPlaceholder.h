#pragma once

#include <QWidget>

namespace zel {

enum class ShimmerShape { block, circle, line };

struct ShimmerTokens {
    static constexpr qreal fillAlpha = 0.08;
};

// A skeleton block standing in for content that is loading: a faint white fill in the
// shape. Animations are off in this application, so the sweeping band never runs and
// the plain fill shows.
class ShimmerPlaceholder : public QWidget {
    Q_OBJECT
public:
    ShimmerPlaceholder(qreal width, qreal height, ShimmerShape shape = ShimmerShape::block, qreal radius = 8,
                       QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &box, ShimmerShape shape, qreal radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF m_size;
    ShimmerShape m_shape{};
    qreal m_radius = 0.0;
};

}

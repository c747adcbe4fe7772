#pragma once

#include <QColor>
#include <QWidget>

namespace zel {

// How much of an item was watched, on detail pages: the track across the width and,
// from the start edge, the theme's primary colour for the fraction (clamped to 0..1),
// clipped to the corner radius.
class ResumeFractionBar : public QWidget {
    Q_OBJECT
public:
    ResumeFractionBar(double fraction, const QColor &track, int height, qreal radius, QWidget *parent = nullptr);

    double shownFraction() const { return m_fraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    QColor m_track;
    int m_height;
    qreal m_radius;
};

}

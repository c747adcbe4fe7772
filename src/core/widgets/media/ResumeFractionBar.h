#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace zel {

struct GlassTheme;

// How much of an item was watched, on detail pages: the track across the width and,
// from the start edge, the theme's primary colour for the fraction (clamped to 0..1),
// clipped to the corner radius. A bar along the bottom edge of a thumbnail rounds only
// its bottom corners, following the thumbnail's own.
class ResumeFractionBar : public QWidget {
    Q_OBJECT
public:
    enum class Corners { all, bottom };
    // The track's colour in the theme the bar is drawn in.
    using Track = std::function<QColor(const GlassTheme &)>;

    ResumeFractionBar(double fraction, Track track, int height, qreal radius, QWidget *parent = nullptr,
                      Corners corners = Corners::all);

    double shownFraction() const { return m_fraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0.0;
    Track m_track;
    int m_height = 0;
    qreal m_radius = 0.0;
    Corners m_corners{};
};

}

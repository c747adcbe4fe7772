#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace zel {

struct GlassScrollBarTokens {
    static constexpr int thickness = 10;
    static constexpr qreal thumbWidth = 6;
    static constexpr qreal idleAlpha = 0.28;
    static constexpr qreal activeAlpha = 0.5;
};

// The kit's scroll bar: no groove, a thin rounded thumb in the foreground colour over
// the page, where the style places the handle (so dragging and clicking work as ever).
class GlassScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit GlassScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Gives a scroll view the kit's bars in both directions.
    static void install(QAbstractScrollArea *area);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}

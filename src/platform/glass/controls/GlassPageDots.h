#pragma once

#include <QWidget>
#include <functional>

namespace zel {

struct GlassPageDotsTokens {
    static constexpr qreal dotSize = 6;
    static constexpr qreal activeDotSize = 7;
    static constexpr qreal gap = 8;
    static constexpr int extent = 32;     // the control's height, and each dot's tap box
    static constexpr qreal activeWidthFactor = 3;  // the current dot is a short pill
    static constexpr qreal inactiveAlpha = 0.4;
};

// A row of page dots with the current one highlighted. Tapping a dot reports its index;
// it takes no focus and is read by nothing (the pager it belongs to speaks for it).
class GlassPageDots : public QWidget {
    Q_OBJECT
public:
    explicit GlassPageDots(QWidget *parent = nullptr);

    void setCount(int count);
    void setCurrent(int current);
    void setOnDotTapped(std::function<void(int index)> onDotTapped);

    int count() const { return m_count; }
    int current() const { return m_current; }
    // The tap box of a dot in this widget's coordinates (reading order, mirrored in
    // right-to-left layouts); -1 from dotAt outside every dot.
    QRectF dotBox(int index) const;
    int dotAt(const QPointF &point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal rowWidth() const;

    int m_count = 0;
    int m_current = 0;
    std::function<void(int)> m_onDotTapped;
};

}

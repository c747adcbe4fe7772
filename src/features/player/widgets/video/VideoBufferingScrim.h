#pragma once

#include <QWidget>

namespace zel {

struct VideoBufferingScrimTokens {
    static constexpr qreal scrimAlpha = 0.38;
    static constexpr qreal indicatorAlpha = 0.7;
    static constexpr qreal indicatorRadius = 16;
};

// Over the picture while the engine fills its buffer: black at 38 % with a white
// indicator at 70 %, read out as "Buffering". Clicks go through to the surface.
class VideoBufferingScrim : public QWidget {
    Q_OBJECT
public:
    explicit VideoBufferingScrim(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}

#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QWidget>
#include <chrono>

class QVariantAnimation;

namespace zel {

struct DoubleTapSeekIndicatorTokens {
    static constexpr int iconSize = 36;
    static constexpr int padding = 22;
    static constexpr int diameter = iconSize + 2 * padding;
    static constexpr int circleAlpha = 115;
    // Centre at ±0.5 of the free width around the middle.
    static constexpr qreal alignment = 0.5;
    static constexpr std::chrono::milliseconds fade{700};
};

// The round mark that answers a double click on the picture: the skip icon on the side
// that was clicked, fading out (or standing still when the desktop asks for no motion)
// until its owner removes it. It takes no input.
class DoubleTapSeekIndicator : public QWidget {
    Q_OBJECT
public:
    DoubleTapSeekIndicator(bool forward, GlassGlyph glyph, const QString &label, bool reducedMotion,
                           QWidget *parent = nullptr);

    bool isForward() const { return m_forward; }
    qreal opacity() const { return m_opacity; }
    // Its place in a parent of `area`: vertically centred, left or right of the middle.
    QRect placeIn(const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_forward = false;
    GlassGlyph m_glyph{};
    qreal m_opacity = 1.0;
};

}

#pragma once

#include "core/widgets/buttons/AppButton.h"

#include <QPainterPath>
#include <QWidget>

namespace zel {

struct GoogleBrandTokens {
    static constexpr qreal viewBox = 48;
    static constexpr qreal markSize = 18;
    static constexpr int markGap = 8;
    static constexpr qreal wordSize = 15;
};

// Google's four-colour "G", drawn from its path data in a 48 × 48 view box scaled to
// the shorter side. Nothing is fetched; it is decoration, not read out.
class GoogleGLogo : public QWidget {
    Q_OBJECT
public:
    explicit GoogleGLogo(qreal size = GoogleBrandTokens::markSize, QWidget *parent = nullptr);
    // The four segments in painting order (red, yellow, green, blue) with their colours.
    struct Segment {
        QColor colour;
        QPainterPath path;
    };
    static const QList<Segment> &segments();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "Google" with its mark, read as "Google".
class GoogleBrandButton : public AppButton {
    Q_OBJECT
public:
    GoogleBrandButton(std::function<void()> onTap, qreal minWidth, QWidget *parent = nullptr);
};

}

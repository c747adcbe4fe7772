#pragma once

#include "KitButton.h"

class QPainter;

namespace zel {

struct PlainTappableTokens {
    static constexpr qreal focusFillAlpha = 0.12;
    static constexpr qreal focusBorderAlpha = 0.8;
    static constexpr qreal focusBorderWidth = 2;
    static constexpr qreal focusRadius = 10;
    static constexpr qreal pressedOpacity = 0.75;
};

// The bare tappable of plain controls: no surface, a click cursor while enabled, the
// D-pad activation keys, an accent focus frame inside its box while focused in
// key-driven modality, and its content dimmed to 0.75 while pressed.
class PlainTappable : public KitButton {
    Q_OBJECT
public:
    explicit PlainTappable(QWidget *child = nullptr, QWidget *parent = nullptr);

    static void paintFocusFrame(QPainter &painter, const QRectF &box, const QWidget *context);
    static bool showsFocusFrame(const QWidget *control);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
};

}

#pragma once

#include "KitButton.h"

namespace zel {

struct PlainTappableTokens {
    static constexpr qreal focusRadius = 10;
    static constexpr qreal pressedOpacity = 0.75;
};

// The bare tappable of plain controls: no surface, a click cursor while enabled, the
// D-pad activation keys, the app's focus ring round its box, and its content dimmed to
// 0.75 while pressed.
class PlainTappable : public KitButton {
    Q_OBJECT
public:
    explicit PlainTappable(QWidget *child = nullptr, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    // No surface: its child, and the focus ring beside it, are all that shows.
    void paintEvent(QPaintEvent *) override {}

private:
    QWidget *m_child = nullptr;
};

}

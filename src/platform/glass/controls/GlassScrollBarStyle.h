#pragma once

#include <QProxyStyle>

namespace zel {

// The application style with the grooves of scroll bars drawn once per size and state
// and copied from then on: they look exactly as the base style draws them, but a page
// that scrolls no longer fills the whole groove again at every step (the base style
// fills it line by line, handing the lines out to helper threads).
class GlassScrollBarStyle : public QProxyStyle {
public:
    // The base style is the application's default one when none is given.
    explicit GlassScrollBarStyle(QStyle *base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

}

#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace zel {

struct GlassTheme;

// One glyph drawn at a fixed size, in a colour taken from the theme of wherever it
// sits (so it follows theme changes). Decoration: assistive technologies skip it.
class GlassGlyphView : public QWidget {
    Q_OBJECT
public:
    using Ink = std::function<QColor(const GlassTheme &)>;
    GlassGlyphView(GlassGlyph glyph, qreal size, Ink ink, QWidget *parent = nullptr);
    GlassGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassGlyph m_glyph{};
    Ink m_ink;
};

}

/*
 * Paints one glyph across a fixed square, asking the ink function for its colour at each paint.
 */
#include "GlassGlyphView.h"

#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>

namespace zel {

GlassGlyphView::GlassGlyphView(GlassGlyph glyph, qreal size, Ink ink, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_ink(std::move(ink))
{
    // Rounds up, so a size of 16.5 gives 17 by 17 pixels.
    setFixedSize(qCeil(size), qCeil(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlassGlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassGlyphs::paint(painter, m_glyph, rect(), m_ink(GlassTheme::of(this)));
}

}

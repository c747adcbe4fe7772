/*
 * Draws one chevron glyph in a square box, mirrored for right-to-left layouts, and lets mouse
 * events through to what lies beneath.
 */
#include "DirectionalChevron.h"

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>

namespace zel {

DirectionalChevron::DirectionalChevron(qreal size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DirectionalChevron::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize DirectionalChevron::sizeHint() const
{
    // Rounded up to whole pixels: 17.5 gives a box of 18.
    return {qCeil(m_size), qCeil(m_size)};
}

void DirectionalChevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An unset colour falls back to the theme's onSurface; the last argument mirrors the glyph.
    GlassGlyphs::paint(painter, GlassGlyph::chevronForward, rect(),
                       m_colour.isValid() ? m_colour : GlassTheme::of(this).onSurface,
                       layoutDirection() == Qt::RightToLeft);
}

}

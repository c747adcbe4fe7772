#pragma once

#include "GlassPainter.h"

#include <QFont>
#include <QString>
#include <memory>

class QTextLayout;

namespace zel {

// One line of text that is drawn again and again, as GlassText::drawLine draws it, but
// shaped and laid out only when its text, font, box width, alignment, direction or fit
// change; painting it again only places the glyphs already shaped.
class GlassTextLine {
public:
    GlassTextLine();
    ~GlassTextLine();
    GlassTextLine(GlassTextLine &&) noexcept;
    GlassTextLine &operator=(GlassTextLine &&) noexcept;

    void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment alignment, Qt::LayoutDirection direction, GlassText::Fit fit = GlassText::Fit::elide);

    // How many times the line was laid out (each change of what shapes it counts once).
    int layouts() const { return m_layouts; }

private:
    void layOut(const QPainter &painter);

    QString m_text;
    QFont m_font;
    qreal m_width = -1;
    Qt::Alignment m_alignment;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    GlassText::Fit m_fit = GlassText::Fit::elide;

    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    qreal m_advance = 0;
    int m_layouts = 0;
};

}

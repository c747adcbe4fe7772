/*
 * Keeps one shaped line of text between paints. draw() compares its arguments with the stored
 * ones, calls layOut() when one that affects shaping differs, and then places the kept line in the
 * box. The measurements layOut() stores are what draw() aligns and clips with, so the two have to
 * change together.
 */
#include "GlassTextLine.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTextLayout>

namespace zel {

// Defaulted here, where QTextLayout is a complete type: the unique_ptr needs that to delete it,
// and the header only declares the class.
GlassTextLine::GlassTextLine() = default;
GlassTextLine::~GlassTextLine() = default;
GlassTextLine::GlassTextLine(GlassTextLine &&) noexcept = default;
GlassTextLine &GlassTextLine::operator=(GlassTextLine &&) noexcept = default;

void GlassTextLine::layOut(const QPainter &painter)
{
    ++m_layouts;
    QFont drawn = m_font;
    QString shown = m_text;
    const qreal natural = GlassText::width(m_font, m_text);
    // Text that fits is left alone. Shrinking rounds down to whole pixels, so 20 px text 150 wide
    // in a box of 100 becomes 13 px, and never less than 1. It relies on a font sized in pixels.
    if (natural > m_width) {
        if (m_fit == GlassText::Fit::scaleDown)
            drawn.setPixelSize(std::max(1, int(m_font.pixelSize() * m_width / natural)));
        else
            shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, m_width);
    }
    // The same layout QPainter::drawText makes of one unwrapped line: aligned left
    // within itself, placed in the box by the caller's alignment below.
    m_layout = std::make_unique<QTextLayout>(shown, QFont(drawn, painter.device()));
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(m_direction);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(), so that later draws need not shape them again.
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_height = line.ascent() + line.descent();
        m_naturalWidth = line.naturalTextWidth();
        m_advance = line.horizontalAdvance();
    }
    m_layout->endLayout();
}

void GlassTextLine::draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                         const QColor &colour, Qt::Alignment alignment, Qt::LayoutDirection direction,
                         GlassText::Fit fit)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    // Colour, box position and box height are not compared, since they only matter when the
    // finished line is placed.
    if (!m_layout || text != m_text || font != m_font || rect.width() != m_width || alignment != m_alignment
        || direction != m_direction || fit != m_fit) {
        m_text = text;
        m_font = font;
        m_width = rect.width();
        m_alignment = alignment;
        m_direction = direction;
        m_fit = fit;
        layOut(painter);
    }
    if (m_layout->lineCount() == 0)
        return;
    const Qt::Alignment visual = QStyle::visualAlignment(direction, alignment);
    const qreal y = rect.y() + (visual & Qt::AlignBottom    ? rect.height() - m_height
                                : visual & Qt::AlignVCenter ? (rect.height() - m_height) / 2
                                                            : 0);
    const auto offset = [&](qreal width) {
        return visual & Qt::AlignRight ? rect.width() - width : visual & Qt::AlignHCenter ? (rect.width() - width) / 2 : 0;
    };
    painter.save();
    painter.setPen(colour);
    // Text that would spill out of its box is cut at the box, as drawText cuts it.
    if (!rect.contains(QRectF(rect.x() + offset(m_naturalWidth), y, m_naturalWidth, m_height)))
        painter.setClipRect(rect, Qt::IntersectClip);
    m_layout->lineAt(0).draw(&painter, QPointF(rect.x() + offset(m_advance), y));
    painter.restore();
}

}

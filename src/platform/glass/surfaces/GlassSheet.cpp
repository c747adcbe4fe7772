/*
 * Places a panel along the bottom of the overlay area, wrapping the content in an elevated surface
 * and asking the frame rule for margin and radius at each layout.
 */
#include "GlassSheet.h"

#include <QVBoxLayout>

namespace zel {

GlassSurface *GlassSheet::makeSurface(QWidget *content)
{
    auto *surface = new GlassSurface(GlassShape::rectangle());
    surface->setElevated(true);
    auto *layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return surface;
}

GlassSheet::GlassSheet(QWidget *content, FrameRule frameRule, Options options)
    : GlassOverlayEntry(makeSurface(content), options),
      m_content(content),
      m_surface(static_cast<GlassSurface *>(panel())),
      m_frameRule(std::move(frameRule))
{
}

QRect GlassSheet::panelGeometry(const QSize &area) const
{
    const Frame frame = m_frameRule(area.width());
    m_surface->setShape(frame.radius > 0 ? GlassShape::rounded(frame.radius) : GlassShape::rectangle());
    const int width = std::max(0, area.width() - 2 * frame.margin);
    QLayout *layout = m_surface->layout();
    const int natural = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // For an area of 400 by 800 and a margin of 16, the width is 368 and the height limit 720 - 16
    // = 704. Content 300 tall then sits at y = 800 - 16 - 300 = 484.
    const int maxHeight = int(area.height() * GlassSheetTokens::maxHeightFraction) - frame.margin;
    const int height = std::clamp(natural, 0, std::max(0, maxHeight));
    return {frame.margin, area.height() - frame.margin - height, width, height};
}

}

#pragma once

#include "GlassOverlay.h"
#include "GlassSurface.h"

#include <functional>

namespace zel {

struct GlassSheetTokens {
    static constexpr qreal maxHeightFraction = 0.9;
};

// A bottom sheet: an elevated glass panel along the bottom edge of the window, as tall
// as its content (at most 90 % of the window).
class GlassSheet : public GlassOverlayEntry {
    Q_OBJECT
public:
    // How the sheet sits for a window width: its margin to the window edges (0 spans the
    // width and touches the bottom) and its corner radius.
    struct Frame {
        int margin = 0;
        qreal radius = 0;
    };
    using FrameRule = std::function<Frame(int areaWidth)>;

    GlassSheet(QWidget *content, FrameRule frameRule, Options options = {});

    QWidget *content() const { return m_content; }
    GlassSurface *surface() const { return m_surface; }

protected:
    QRect panelGeometry(const QSize &area) const override;

private:
    static GlassSurface *makeSurface(QWidget *content);

    QWidget *m_content = nullptr;
    GlassSurface *m_surface = nullptr;
    FrameRule m_frameRule;
};

}

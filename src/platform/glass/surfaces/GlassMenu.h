#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "GlassOverlay.h"

#include <optional>

namespace zel {

struct GlassMenuTokens {
    static constexpr int defaultWidth = 240;
    static constexpr qreal radius = 14;
    static constexpr int padding = 6;
    static constexpr int itemHeight = 44;
    static constexpr int itemPadding = 14;
    static constexpr qreal glyphSize = 20;
    static constexpr qreal checkSize = 18;
    static constexpr qreal labelSize = 15;
    static constexpr int gap = 10;
    static constexpr int anchorGap = 6;
    static constexpr int windowMargin = 8;
    static constexpr qreal focusFillAlpha = 0.12;
    static constexpr qreal rowRadius = 10;
    static constexpr qreal disabledAlpha = 0.4;
};

struct GlassMenuItem {
    QString label;
    GlassGlyph glyph = GlassGlyph::none;
    bool checked = false;
    bool enabled = true;
    QString key; // object name of the row, for tests and look-ups
};

// A pop-up menu anchored to a control: an elevated glass list next to the anchor.
class GlassMenu : public GlassOverlayEntry {
    Q_OBJECT
public:
    GlassMenu(QWidget *anchor, const QList<GlassMenuItem> &items, int width = GlassMenuTokens::defaultWidth);

    // Shows the menu and completes with the index of the chosen item (none when dismissed).
    static QCoro::Task<std::optional<int>> show(QWidget *anchor, const QList<GlassMenuItem> &items,
                                               int width = GlassMenuTokens::defaultWidth);

    // Reads as the menu of its anchor, by the anchor's name.
    QAccessible::Role semanticsRole() const override { return QAccessible::PopupMenu; }
    QString semanticsLabel() const override;

protected:
    QRect panelGeometry(const QSize &area) const override;

private:
    QPointer<QWidget> m_anchor;
    int m_width = 0;
};

}

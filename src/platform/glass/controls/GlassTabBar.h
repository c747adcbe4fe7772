#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <optional>

namespace zel {

struct GlassTabBarTokens {
    static constexpr int height = 64;
    static constexpr int preferredSlotWidth = 72;
    static constexpr int padding = 6;
    static constexpr qreal glyphSize = 24;
    static constexpr qreal labelSize = 11;
    static constexpr int labelGap = 3;
    static constexpr qreal selectedFillAlpha = 0.18;
    static constexpr qreal idleAlpha = 0.6;
    static constexpr qreal cursorInset = 4;
    static constexpr qreal cursorRadius = 24;
    static constexpr qreal cursorWidth = 2;
    static constexpr qreal cursorAlpha = 0.85;
};

struct GlassTabItem {
    GlassGlyph glyph = GlassGlyph::none;
    QString label;
};

// A capsule bar of equal tab slots; the selected one sits on a tinted pill. A cursor
// slot (the D-pad position) can be drawn as a ring. Slots run from the start edge.
class GlassTabBar : public QWidget {
    Q_OBJECT
public:
    explicit GlassTabBar(QList<GlassTabItem> items, QWidget *parent = nullptr);

    int count() const { return int(m_items.size()); }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    void setCursor(std::optional<int> cursor);
    std::optional<int> cursor() const { return m_cursor; }
    // The slot rectangle of a tab in this widget's coordinates (mirrored in RTL).
    QRectF slotRect(int index) const;

    QSize sizeHint() const override;

signals:
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<GlassTabItem> m_items;
    int m_selected = 0;
    std::optional<int> m_cursor;
};

}

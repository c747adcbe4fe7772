/*
 * Gives the shell a sidebar that it fills once, with items, header texts and callbacks, and then
 * steers through setters for the selection, the expanded state and the account area. The size
 * tokens are shared with the row and header widgets that live in the implementation, so a change
 * to one can move several parts.
 */
#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class AppIconButton;
class GlassLabel;

struct GlassNavSidebarTokens {
    // This and the collapsed width are the panel's own; the widget adds the margin on both sides,
    // which makes 244 and 96.
    static constexpr int expandedWidth = 220;
    static constexpr int collapsedWidth = 72;
    static constexpr int margin = 12;
    // Has to stay between the collapsed and the expanded width, or labels would show in both
    // states or in neither.
    static constexpr int labelsFromWidth = 150;
    static constexpr qreal panelRadius = 28;
    static constexpr int paddingHorizontal = 8;
    static constexpr int paddingVertical = 24;
    static constexpr int headerGap = 12;
    static constexpr int itemGap = 8;
    static constexpr int accountTopPadding = 16;
    static constexpr qreal accountMaxShare = 0.6;
    static constexpr int accountReserve = 48;
    static constexpr qreal idleAlpha = 0.6;
    static constexpr qreal rowRadius = 16;
    static constexpr int rowPaddingHorizontal = 16;
    static constexpr int rowPaddingVertical = 12;
    static constexpr int rowIconSize = 22;
    static constexpr int rowGap = 12;
    static constexpr int rowMinHeight = 44;
    static constexpr int brandIconSize = 26;
    static constexpr qreal brandAlpha = 0.85;
    static constexpr qreal toggleAlpha = 0.7;
    static constexpr qreal subtitleAlpha = 0.55;
    static constexpr int subtitleStartPadding = 16;
    static constexpr int headerBottomGap = 16;
};

struct NavSidebarItem {
    GlassGlyph icon{};
    // The value none means that the selected row keeps the normal icon.
    GlassGlyph activeIcon = GlassGlyph::none;
    QString label;
};

struct NavSidebarHeader {
    QString title;
    QString subtitle;
    QString expandLabel;
    QString collapseLabel;
    // Present only where the sidebar may collapse.
    std::function<void()> onToggle;
};

// The shell's vertical navigation on medium and wide windows: a glass panel at the
// start edge with a header, one row per destination and an account area at the
// bottom. Expanded it is 220 wide with labels; collapsed 72 with icons only.
class GlassNavSidebar : public QWidget {
    Q_OBJECT
public:
    GlassNavSidebar(QList<NavSidebarItem> items, NavSidebarHeader header, std::function<void(int)> onSelected,
                    QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    bool showsLabels() const;
    // Takes ownership; replaced on every layout change of the sidebar.
    void setAccountArea(QWidget *area);
    QWidget *accountArea() const { return m_accountArea; }

    // Null for an index outside the list.
    QWidget *row(int index) const { return m_rows.value(index); }
    // Null when the header has no onToggle. Each setExpanded() call builds a new button, so the
    // pointer must not be kept across one.
    AppIconButton *toggle() const { return m_toggle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildHeader();
    void refreshRows();
    void limitAccountArea();

    QList<NavSidebarItem> m_items;
    NavSidebarHeader m_header;
    std::function<void(int)> m_onSelected;
    // Matches no row, so nothing is highlighted before the first setSelectedIndex().
    int m_selected = -1;
    bool m_expanded = true;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_headerBox = nullptr;
    AppIconButton *m_toggle = nullptr;
    QScrollArea *m_scroll = nullptr;
    // Held as plain widgets because the row class is local to the implementation.
    QList<QWidget *> m_rows;
    // Becomes null by itself when the area is destroyed elsewhere.
    QPointer<QWidget> m_accountArea;
};

}

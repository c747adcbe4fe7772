/*
 * Builds and paints the navigation panel: a header, a scrolling column of rows and an account area
 * under it. The rows are made once in the constructor and later only get new state, while the
 * header is torn down and rebuilt by each setExpanded() call. showsLabels() decides the form of
 * both from the expanded flag and the current width, so the width has to be set before either is
 * refreshed. A press on a row or on the toggle only calls the owner's callback; the pill and the
 * width change when the owner calls setSelectedIndex() or setExpanded().
 */
#include "GlassNavSidebar.h"

#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/MediaFocusable.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageScroll.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassShape.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace zel {
namespace {

using SidebarTokens = GlassNavSidebarTokens;

// One destination: its icon, with its label when the sidebar is wide enough; the
// selected one lies on a pill.
class SidebarRowWidget final : public MediaFocusable {
public:
    SidebarRowWidget(const NavSidebarItem &item, QWidget *parent) : MediaFocusable(parent), m_item(item)
    {
        setRadius(SidebarTokens::rowRadius);
        // The icon-only form paints no text, so the semantic label and the tooltip carry the
        // destination's name there.
        setSemanticLabel(item.label);
        setToolTip(item.label);
        setMinimumHeight(SidebarTokens::rowMinHeight);
    }

    void setState(bool selected, bool showLabel)
    {
        m_selected = selected;
        m_showLabel = showLabel;
        setSelected(selected);
        update();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        // The icon and its padding win over the minimum here: 22 + 2 * 12 = 46 against 44.
        const int height = std::max(SidebarTokens::rowMinHeight, SidebarTokens::rowIconSize + 2 * SidebarTokens::rowPaddingVertical);
        return QSize(SidebarTokens::rowMinHeight, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const GlassTheme theme = GlassTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(contentOpacity());
        // Painted first, so that the glyph and the label lie on top of the pill.
        if (m_selected)
            GlassPainter::paintSurface(painter, QRectF(rect()), GlassShape::superellipse(SidebarTokens::rowRadius),
                                       GlassStyle::filled, theme);
        QColor colour = theme.onSurface;
        if (!m_selected)
            colour = GlassTheme::withAlpha(colour, SidebarTokens::idleAlpha);
        // An item without an icon of its own for the selected state keeps its normal one.
        const GlassGlyph glyph = m_selected && m_item.activeIcon != GlassGlyph::none ? m_item.activeIcon : m_item.icon;
        const int icon = SidebarTokens::rowIconSize;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Without a label the icon is centred: in a row 56 wide it starts at (56 - 22) / 2 = 17.
        // With one it keeps to the start edge, so in a row 204 wide it starts at 16, or at 204 -
        // 16 - 22 = 166 when the layout runs right to left.
        const int iconX = !m_showLabel ? (width() - icon) / 2
                          : rtl       ? width() - SidebarTokens::rowPaddingHorizontal - icon
                                      : SidebarTokens::rowPaddingHorizontal;
        GlassGlyphs::paint(painter, glyph, QRectF(iconX, (height() - icon) / 2.0, icon, icon), colour);
        if (!m_showLabel)
            return;
        painter.setPen(colour);
        // The label begins after the padding, the icon and the gap, 16 + 22 + 12 = 50 from the
        // start edge. A row 204 wide leaves it 204 - 50 - 16 = 138, and a longer label is elided
        // to that.
        const int start = SidebarTokens::rowPaddingHorizontal + icon + SidebarTokens::rowGap;
        const QRect text = rtl ? rect().adjusted(SidebarTokens::rowPaddingHorizontal, 0, -start, 0)
                               : rect().adjusted(start, 0, -SidebarTokens::rowPaddingHorizontal, 0);
        painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                         painter.fontMetrics().elidedText(m_item.label, Qt::ElideRight, text.width()));
    }

private:
    NavSidebarItem m_item;
    bool m_selected = false;
    bool m_showLabel = false;
};

// The brand mark at the header's size.
class SidebarBrandIcon final : public QWidget {
public:
    explicit SidebarBrandIcon(QWidget *parent) : QWidget(parent)
    {
        // The box is as high as a row's minimum; the mark of 26 is centred in it with (44 - 26) /
        // 2 = 9 free on each side.
        setFixedSize(SidebarTokens::rowMinHeight, SidebarTokens::rowMinHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(SidebarTokens::brandAlpha);
        const qreal side = SidebarTokens::brandIconSize;
        QSvgRenderer(QStringLiteral(":/assets/brand/zel_mark.svg"))
            .render(&painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

}

GlassNavSidebar::GlassNavSidebar(QList<NavSidebarItem> items, NavSidebarHeader header,
                                 std::function<void(int)> onSelected, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_header(std::move(header)), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("glassNavSidebar"));
    auto *outer = new QVBoxLayout(this);
    const int inset = SidebarTokens::margin;
    // The panel is painted one margin inside the widget, so the content needs that margin plus the
    // panel's padding: 12 + 8 = 20 at the sides, 12 + 24 = 36 at the top and bottom.
    outer->setContentsMargins(inset + SidebarTokens::paddingHorizontal, inset + SidebarTokens::paddingVertical,
                              inset + SidebarTokens::paddingHorizontal, inset + SidebarTokens::paddingVertical);
    outer->setSpacing(0);
    m_column = outer;
    m_headerBox = new QWidget(this);
    new QVBoxLayout(m_headerBox);
    m_headerBox->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_headerBox);
    outer->addSpacing(SidebarTokens::headerGap);

    m_scroll = pageScrollArea(QStringLiteral("nav-sidebar-scroll"), this);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(SidebarTokens::itemGap);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *row = new SidebarRowWidget(m_items[i], list);
        row->setObjectName(QStringLiteral("navSidebarItem%1").arg(i));
        // The index is captured by value and matches the item's place in m_items, which is the
        // number the owner gets back.
        row->setOnActivate([this, i] {
            if (m_onSelected)
                m_onSelected(int(i));
        });
        rows->addWidget(row);
        m_rows << row;
    }
    // Takes the spare height, so that a short list keeps its rows together at the top.
    rows->addStretch();
    setScrollContent(m_scroll, list);
    outer->addWidget(m_scroll, 1);
    DpadTraversalPolicy::install(this);
    // The flag is true already; the call is needed for the fixed width, the first header and the
    // first state of the rows.
    setExpanded(true);
}

bool GlassNavSidebar::showsLabels() const
{
    // Measured on the panel, without the margins: expanded 244 - 24 = 220 reaches 150, collapsed
    // 96 - 24 = 72 does not.
    return m_expanded && width() - 2 * SidebarTokens::margin >= SidebarTokens::labelsFromWidth;
}

void GlassNavSidebar::setSelectedIndex(int index)
{
    m_selected = index;
    refreshRows();
}

void GlassNavSidebar::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // Animations are off in the app: the width changes at once.
    setFixedWidth((expanded ? SidebarTokens::expandedWidth : SidebarTokens::collapsedWidth) + 2 * SidebarTokens::margin);
    // Must follow the width change above, because the header reads showsLabels() while it is built
    // and is not built again on a resize.
    rebuildHeader();
    refreshRows();
}

void GlassNavSidebar::rebuildHeader()
{
    const bool labels = showsLabels();
    // The toggle that was pressed is built again: the new one keeps the keyboard.
    const bool toggleFocused = m_toggle && m_toggle->hasFocus();
    QLayout *box = m_headerBox->layout();
    // Empties the header completely, its spacing included, so that gaps do not add up over
    // rebuilds. The widgets are hidden at once but deleted later, since the rebuild can be running
    // inside the press handler of the old toggle.
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item->layout();
        delete item;
    }
    // The old button is on its way out, and a header without onToggle gets no new one.
    m_toggle = nullptr;
    auto *rowBox = new QWidget(m_headerBox);
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SidebarTokens::itemGap);
    if (m_header.onToggle) {
        // The label names what a press will do, so an expanded sidebar gets the collapse text.
        m_toggle = new AppIconButton(GlassGlyph::sidebar, m_expanded ? m_header.collapseLabel : m_header.expandLabel,
                                     rowBox);
        m_toggle->setObjectName(QStringLiteral("nav-sidebar-toggle"));
        m_toggle->setStyle(AppIconButtonStyle::plain);
        m_toggle->setMirroredInRightToLeft(true);
        m_toggle->setOnPressed([this] { m_header.onToggle(); });
        row->addWidget(m_toggle);
    }
    // The mark gives way to the toggle when space is short. With labels the row holds toggle, mark
    // and title; collapsed it holds the toggle alone, or the mark alone where the sidebar cannot
    // collapse.
    if (!m_header.onToggle || labels)
        row->addWidget(new SidebarBrandIcon(rowBox));
    if (labels) {
        // Kit labels take the theme's foreground, as the rows do.
        auto *title = new GlassLabel(m_header.title, QFontInfo(font()).pixelSize(), QFont::Bold, rowBox);
        title->setObjectName(QStringLiteral("navSidebarTitle"));
        title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        row->addWidget(title, 1);
    } else {
        row->setAlignment(Qt::AlignHCenter);
    }
    box->addWidget(rowBox);
    if (labels) {
        auto *subtitleBox = new QWidget(m_headerBox);
        auto *subtitleRow = new QHBoxLayout(subtitleBox);
        subtitleRow->setContentsMargins(SidebarTokens::subtitleStartPadding, 0, 0, 0);
        auto *subtitle = new GlassLabel(m_header.subtitle, QFontInfo(font()).pixelSize(), QFont::DemiBold, subtitleBox);
        subtitle->setAlpha(SidebarTokens::subtitleAlpha);
        subtitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        subtitleRow->addWidget(subtitle);
        box->addWidget(subtitleBox);
    }
    // The cast holds because the constructor gives m_headerBox a QVBoxLayout.
    static_cast<QVBoxLayout *>(box)->addSpacing(SidebarTokens::headerBottomGap);
    if (toggleFocused && m_toggle) {
        // A widget added to the layout of a visible parent is shown only later, and a hidden one
        // cannot take the keyboard focus, so the row is shown first.
        rowBox->show();
        m_toggle->setFocus(Qt::OtherFocusReason);
    }
}

void GlassNavSidebar::refreshRows()
{
    const bool labels = showsLabels();
    // The cast holds because m_rows is filled only with SidebarRowWidget, in the constructor. An
    // index that matches no row, such as -1, leaves them all unselected.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        static_cast<SidebarRowWidget *>(m_rows[i])->setState(i == m_selected, labels);
}

void GlassNavSidebar::setAccountArea(QWidget *area)
{
    // The old area goes at once, so the new one must not be the same widget. If the old one was
    // destroyed elsewhere, the QPointer is null and the delete does nothing.
    delete m_accountArea;
    m_accountArea = area;
    if (!area)
        return;
    area->setParent(this);
    area->setContentsMargins(0, SidebarTokens::accountTopPadding, 0, 0);
    // Added after the scroll area, which has the stretch, so the account area ends up at the
    // bottom.
    m_column->addWidget(area);
    limitAccountArea();
}

void GlassNavSidebar::limitAccountArea()
{
    if (m_accountArea)
        m_accountArea->setMaximumHeight(
            int(SidebarTokens::accountMaxShare * std::max(0, height() - SidebarTokens::accountReserve)));
}

void GlassNavSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cap depends on the height and the rows' labels on the width, so both are worked out
    // again here.
    limitAccountArea();
    refreshRows();
}

void GlassNavSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(SidebarTokens::margin, SidebarTokens::margin, -SidebarTokens::margin,
                                                 -SidebarTokens::margin);
    GlassPainter::paintSurface(painter, panel, GlassShape::superellipse(SidebarTokens::panelRadius), GlassStyle::filled,
                               GlassTheme::of(this));
}

}

/*
 * Lays out a single toolbar row from an Options value that is used up in the constructor: filters
 * button, sort selector, stretch, then layout switch. Which parts exist is settled there, and the
 * class has no setters to change them later. The callbacks are moved out of Options into the
 * controls, so the bar keeps no copy of them. Each control is tagged for section focus as it is
 * added, and the scope is attached once the row is complete.
 */
#include "ExploreFilterSortBar.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppButton.h"
#include "ExploreLayoutToggle.h"
#include "ExploreSortSelector.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/controls/GlassSegmentedControl.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zel {

namespace {

using BarTokens = ExploreFilterSortBarTokens;

// The count of facets in use on a pill of the theme's primary colour.
class FiltersCountBadge final : public QWidget {
public:
    FiltersCountBadge(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("explore-filters-badge"));
    }
    QSize sizeHint() const override
    {
        const QFont font = GlassText::font(this, BarTokens::badgeTextSize, QFont::Bold);
        // The text width is rounded up before 6 is added on both sides, with 20 as the floor. Text
        // 7.2 wide gives 8 + 12 = 20, a full-round badge; text 15 wide gives 27, a pill.
        // paintEvent must use the same font, or the number no longer fits this width.
        const int width = qCeil(GlassText::width(font, m_text)) + 2 * BarTokens::badgePadding;
        return {std::max(BarTokens::badgeMinSide, width), BarTokens::badgeMinSide};
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const GlassTheme theme = GlassTheme::of(this);
        GlassPainter::paintSurface(painter, rect(), GlassShape::capsule(), GlassStyle::flat, theme, theme.accent);
        // The ink follows the accent's lightness so the number stays readable: 0.7 gets black,
        // while 0.6 exactly still gets white.
        const QColor ink = theme.accent.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
        GlassText::drawLine(painter, rect(), m_text, GlassText::font(this, BarTokens::badgeTextSize, QFont::Bold), ink,
                            Qt::AlignCenter, layoutDirection());
    }

private:
    QString m_text;
};

AppButton *filtersButton(int count, std::function<void()> onFilters, QWidget *parent)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *button = new AppButton(QString(), parent);
    button->setObjectName(QStringLiteral("explore-filters-button"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(BarTokens::contentGap);
    row->addWidget(new GlassGlyphView(GlassGlyph::quality, BarTokens::filterGlyph,
                                      [](const GlassTheme &theme) { return theme.onSurface; }, content));
    row->addWidget(new GlassLabel(l10n.exploreFilters, BarTokens::labelSize, QFont::DemiBold, content));
    // Localized once, so the badge and the button's label show the same numerals.
    const QString digits = localizeDigits(QString::number(count), l10n);
    if (count > 0)
        row->addWidget(new FiltersCountBadge(digits, content));
    button->setCustomContent(content);
    // With a count of 3 the label is the "active" text with 3 filled in; at 0 it is the plain one,
    // matching the absent badge.
    button->setLabel(count > 0 ? QString(l10n.exploreFiltersActive).arg(digits) : QString(l10n.exploreFilters));
    button->setMaximumWidth(BarTokens::filtersMaxWidth);
    button->setOnPressed(std::move(onFilters));
    return button;
}

}

ExploreFilterSortBar::ExploreFilterSortBar(Options options, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("explore-toolbar"));
    // The switch needs both a value and a callback, which also makes dereferencing options.layout
    // below valid. The other two controls go by their flags alone.
    const bool layoutShown = options.layout && options.onLayout;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // With nothing to show, the bar takes no height and returns before a focus scope is attached,
    // so no scope exists without a control in it.
    if (!options.filtersShown && !options.sortShown && !layoutShown) {
        m_empty = true;
        setFixedHeight(0);
        return;
    }
    if (options.filtersShown) {
        auto *filters = filtersButton(options.activeFacetCount, std::move(options.onFilters), this);
        SectionFocusItem::tag(filters, QStringLiteral("filters"));
        row->addWidget(filters);
    }
    // Row spacing is 0, so gaps are added by hand, and a lone control gets no stray gap beside it.
    if (options.filtersShown && options.sortShown)
        row->addSpacing(BarTokens::gap);
    if (options.sortShown) {
        auto *sort = new ExploreSortSelector(options.offeredSorts, options.currentSort, std::move(options.onSort), this);
        sort->setObjectName(QStringLiteral("explore-sort"));
        sort->setMaximumWidth(BarTokens::sortMaxWidth);
        SectionFocusItem::tag(sort->trigger(), QStringLiteral("sort"));
        row->addWidget(sort);
    }
    // Holds the first controls at the start edge and pushes the switch to the far end. When the
    // bar is narrow and the stretch shrinks to nothing, the gap below still separates them.
    row->addStretch(1);
    if (layoutShown) {
        row->addSpacing(BarTokens::gap);
        auto *toggle = new ExploreLayoutToggle(*options.layout, std::move(options.onLayout), this);
        SectionFocusItem::tag(toggle->control(), QStringLiteral("layout"));
        row->addWidget(toggle);
    }
    SectionFocusScope::attach(this, QStringLiteral("explore:toolbar"));
}

}

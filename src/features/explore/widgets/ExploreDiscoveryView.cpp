/*
 * Builds the explore landing from the state the controller is in at construction: an error panel,
 * a skeleton, or the rails followed by the recent searches. Each rail goes through buildSection,
 * which picks the widget for its layout and wires it to the matching callback in m_actions. The
 * view keeps no link that updates it, so a change in the controller shows up when a new view is
 * built. The controller is held by reference and must outlive the view.
 */
#include "ExploreDiscoveryView.h"

#include "ContentRail.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "ExploreErrorView.h"
#include "features/explore/controllers/ExploreController.h"
#include "l10n/AppLocalizations.h"
#include "RailChipsRow.h"
#include "RecentlyViewedList.h"
#include "RecentSearchChips.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

using DiscoveryTokens = ExploreDiscoveryTokens;

ExploreDiscoveryView::ExploreDiscoveryView(ExploreController &controller, Actions actions, qreal pageWidth,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller), m_actions(std::move(actions)), m_pageWidth(pageWidth),
      m_sidePadding(qRound(CardMetrics::horizontalPaddingFor(pageWidth)))
{
    setObjectName(QStringLiteral("explore-landing"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DiscoveryTokens::railGap);
    // A failure is tested before loading, so the panel with its retry wins if both are reported.
    if (m_controller.error()) {
        // The callback captures the controller's address and not the view, so it does not depend
        // on this widget when refresh runs.
        column->addWidget(new ExploreErrorView(m_controller.error(), [controller = &m_controller] { controller->refresh(); }, this));
        column->addStretch(1);
        return;
    }
    if (m_controller.isLoading()) {
        column->addWidget(buildSkeleton(m_sidePadding));
        column->addStretch(1);
        return;
    }
    for (const Rail &rail : m_controller.rails())
        column->addWidget(buildSection(rail));
    // The section is left out when there are no recent searches, so no stray rail gap appears.
    if (!m_controller.recents().isEmpty()) {
        auto *recents = new QWidget(this);
        auto *padded = new QVBoxLayout(recents);
        padded->setContentsMargins(m_sidePadding, 0, m_sidePadding, 0);
        padded->addWidget(new RecentSearchChips(
            m_controller.recents(), m_actions.onSearch,
            [controller = &m_controller](const QString &query) { controller->removeRecent(query); },
            [controller = &m_controller] { controller->clearRecents(); }, recents));
        column->addWidget(recents);
    }
    column->addStretch(1);
}

// Chip rails are returned as they are and take the side padding as an argument; the other layouts
// are wrapped in a box whose margins supply it. The section name built from the rail's key is
// handed to the child as its id.
QWidget *ExploreDiscoveryView::buildSection(const Rail &rail)
{
    const AppLocalizations &l10n = appLocalizations();
    const QString section = QStringLiteral("explore:rail:") + rail.key;
    if (rail.layout == RailLayout::chips) {
        // The key "moods" selects the mood callback; a chip rail with another key goes to the
        // genre callback.
        const auto onChip = rail.key == QLatin1String("moods") ? m_actions.onMood : m_actions.onGenre;
        return new RailChipsRow(section, rail.title, rail.chips, m_sidePadding, onChip, this);
    }
    std::function<void()> seeAll;
    if (rail.key == QLatin1String("trending"))
        seeAll = m_actions.onTrendingSeeAll;
    else if (rail.key == QLatin1String("popular_week"))
        seeAll = m_actions.onPopularSeeAll;
    else if (rail.key == QLatin1String("recently_viewed"))
        seeAll = m_actions.onRecentlyViewedSeeAll;
    // A rail without a see-all callback gets an empty label too, so label and action are either
    // both given or both missing.
    const QString seeAllLabel = seeAll ? QString(l10n.exploreSeeAll) : QString();
    auto *box = new QWidget(this);
    auto *padded = new QVBoxLayout(box);
    padded->setContentsMargins(m_sidePadding, 0, m_sidePadding, 0);
    QWidget *list = nullptr;
    switch (rail.layout) {
    case RailLayout::rail:
        list = new ContentRail(section, rail.title, rail.items, m_pageWidth, m_actions.onOpen, seeAllLabel, seeAll, box);
        break;
    case RailLayout::ranked:
        list = new RankedMediaList(section, rail.title, rail.items, m_actions.onOpen, seeAllLabel, seeAll, box);
        break;
    case RailLayout::list:
    // Chips have already returned above; the case is listed so the switch names that layout as
    // well.
    case RailLayout::chips:
        list = new RecentlyViewedList(section, rail.title, rail.items, m_actions.onOpen, seeAllLabel, seeAll, box);
        break;
    }
    padded->addWidget(list);
    return box;
}

// Static because it needs just the padding. The widget is created without a parent and is adopted
// by the layout it is added to.
QWidget *ExploreDiscoveryView::buildSkeleton(int sidePadding)
{
    auto *skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("explore-landing-skeleton"));
    auto *rows = new QVBoxLayout(skeleton);
    rows->setContentsMargins(sidePadding, 0, sidePadding, 0);
    rows->setSpacing(DiscoveryTokens::skeletonRowGap);
    // One title line and strip per entry: 4, 3 and 5 blocks. A strip of 4 takes 4 * 110 + 3 * 12 =
    // 476 pixels, and the stretch after it keeps the blocks at the start.
    for (const int blocks : DiscoveryTokens::skeletonBlocks) {
        auto *row = new QVBoxLayout;
        row->setSpacing(DiscoveryTokens::skeletonTitleGap);
        row->addWidget(new ShimmerPlaceholder(DiscoveryTokens::skeletonTitle.width(),
                                              DiscoveryTokens::skeletonTitle.height(), ShimmerShape::block,
                                              DiscoveryTokens::skeletonTitleRadius),
                       0, Qt::AlignLeading);
        auto *strip = new QHBoxLayout;
        strip->setSpacing(DiscoveryTokens::skeletonBlockGap);
        for (int i = 0; i < blocks; ++i)
            strip->addWidget(new ShimmerPlaceholder(DiscoveryTokens::skeletonBlock.width(),
                                                    DiscoveryTokens::skeletonBlock.height(), ShimmerShape::block,
                                                    DiscoveryTokens::skeletonBlockRadius));
        strip->addStretch(1);
        row->addLayout(strip);
        rows->addLayout(row);
    }
    return skeleton;
}

}

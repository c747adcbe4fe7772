/*
 * Shows one rail of the explore page as a full list under a back button. The constructor builds
 * the fixed frame and calls reload, which hands a fetch and a set of builders to the AsyncView.
 * The fetch loads all rails and filters their items for the watching profile; the builders then
 * pick out the rail whose key this screen was given. A retry runs reload again, with a new fetch.
 */
#include "ExploreRailScreen.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/ViewerContext.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/Rail.h"
#include "features/explore/widgets/RecentlyViewedList.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

using RailScreenTokens = ExploreRailScreenTokens;

ExploreRailScreen::ExploreRailScreen(const QString &railKey, QWidget *parent)
    : QWidget(parent), m_key(railKey), m_view(new AsyncView(this))
{
    setObjectName(QStringLiteral("explore-rail"));
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.exploreTitle);
    auto *column = new QVBoxLayout(this);
    // The outer layout has no margins, so the scroll area reaches the edges; the back row and the
    // list bring their own.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(RailScreenTokens::backPadding, RailScreenTokens::backPadding,
                                RailScreenTokens::backEndPadding, RailScreenTokens::backPadding);
    auto *back = new AppIconButton(GlassGlyph::chevronBack, l10n.buttonBack, this);
    back->setObjectName(QStringLiteral("explore-rail:back"));
    back->setMirroredInRightToLeft(true);
    back->setOnPressed([] { appBack(QStringLiteral("/explore")); });
    FocusTree::markChrome(back);
    backRow->addWidget(back);
    backRow->addStretch(1);
    column->addLayout(backRow);
    // The stretch gives the view all the height the back row leaves.
    column->addWidget(m_view, 1);
    reload();
    DpadInitialFocus::attach(this);
}

// The rails are awaited first and the profile second, and nothing is returned before both are
// there, so unfiltered items never reach the view. An exception from either wait leaves through
// the task that the view watches.
QCoro::Task<QList<Rail>> ExploreRailScreen::fetchFilteredRails()
{
    const ViewerContext viewer = ViewerContext().withAppDefaults();
    auto fetch = exploreRepositoryOrBuiltIn().fetchRails(viewer.signedIn());
    QList<Rail> rails = co_await std::move(fetch);
    auto resolve = viewer.resolveProfile();
    const std::optional<Profile> profile = co_await std::move(resolve);
    for (Rail &rail : rails)
        if (rail.layout != RailLayout::chips)
            rail.items = filterItemsForProfile(rail.items, profile);
    co_return rails;
}

void ExploreRailScreen::reload()
{
    AsyncView::Builders<QList<Rail>> builders;
    builders.loading = [] {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, box), 0,
                          Qt::AlignCenter);
        return box;
    };
    const QString key = m_key;
    // Empty means either that no rail has this key or that its rail has no items, which can be the
    // result of the profile filter. The key is captured as a copy, so this builder does not depend
    // on the screen.
    builders.isEmpty = [key](const QList<Rail> &rails) {
        const auto found = std::find_if(rails.cbegin(), rails.cend(), [&](const Rail &r) { return r.key == key; });
        return found == rails.cend() || found->items.isEmpty();
    };
    builders.data = [this](const QList<Rail> &rails) { return buildList(rails); };
    builders.retry = [this] { reload(); };
    m_view->watch(fetchFilteredRails(), std::move(builders));
}

QWidget *ExploreRailScreen::buildList(const QList<Rail> &rails) const
{
    // The search result is used without a test for the end, so this relies on the isEmpty builder
    // having ruled out a list without this key. A change to one of the two lookups must be made in
    // the other as well.
    const Rail &rail = *std::find_if(rails.cbegin(), rails.cend(), [this](const Rail &r) { return r.key == m_key; });
    auto *scroll = pageScrollArea(QStringLiteral("explore-rail:list"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(RailScreenTokens::listSides, 0, RailScreenTokens::listSides, RailScreenTokens::bottomSpace);
    column->setSpacing(RailScreenTokens::rowGap);
    // A rail without a title is headed by the title of the explore page.
    const QString title = rail.title.isEmpty() ? QString(appLocalizations().exploreTitle) : rail.title;
    // The list's name includes the rail key, so a rail "new" gives "explore:rail:new".
    column->addWidget(new RecentlyViewedList(QStringLiteral("explore:rail:") + m_key, title, rail.items,
                                             [content](const MediaItem &item) { openMediaItem(content, item); }));
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    column->addStretch(1);
    setScrollContent(scroll, content);
    new ScrollMemory(scroll, QStringLiteral("explore-rail"));
    return scroll;
}

}

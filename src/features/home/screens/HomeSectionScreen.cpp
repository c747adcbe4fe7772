/*
 * Shows one rail of the home feed as a full grid, with a back button above it. The page runs its
 * own HomeLoadController on the given repository, and each notification replaces the area under
 * the back row with a spinner, a panel or the grid. rebuild finds the rail by m_sectionId in the
 * current feed, so the id is all that has to travel in the address made by locationFor.
 */
#include "HomeSectionScreen.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/StateViews.h"
#include "features/home/widgets/HomeSections.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

using SectionTokens = HomeSectionScreenTokens;

HomeSectionScreen::HomeSectionScreen(const QString &sectionId, DemoCatalogRepository &repository,
                                     HomeLoadServices services, QWidget *parent)
    : QWidget(parent), m_sectionId(sectionId), m_controller(new HomeLoadController(repository, std::move(services), this))
{
    setObjectName(QStringLiteral("home-section"));
    const AppLocalizations &l10n = appLocalizations();
    // The home title stands in until rebuild finds the rail and sets that rail's own.
    m_title = new PageTitle(this, l10n.homeTitle);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(SectionTokens::backPadding, SectionTokens::backPadding, SectionTokens::sidePadding,
                                SectionTokens::backPadding);
    auto *back = new AppIconButton(GlassGlyph::chevronBack, l10n.buttonBack, this);
    back->setObjectName(QStringLiteral("home-section:back"));
    back->setMirroredInRightToLeft(true);
    back->setOnPressed([] { appBack(QStringLiteral("/")); });
    FocusTree::markChrome(back);
    backRow->addWidget(back);
    backRow->addStretch(1);
    m_column->addLayout(backRow);
    connect(m_controller, &ChangeNotifier::changed, this, &HomeSectionScreen::rebuild);
    rebuild();
    DpadInitialFocus::attach(this);
}

QString HomeSectionScreen::locationFor(const QString &sectionId)
{
    // Encoding keeps the id a single path segment: "new/hot" becomes "/home/section/new%2Fhot".
    return QStringLiteral("/home/section/") + QString::fromUtf8(QUrl::toPercentEncoding(sectionId));
}

void HomeSectionScreen::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    // There is no body on the first run. Deletion waits for the event loop, because the retry
    // button inside the old body may be what led here.
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    const std::optional<HomeFeed> &feed = m_controller->feed();
    // Points into the controller's feed and is used only within this call; what the cards need
    // later is copied.
    const MediaSection *section = nullptr;
    if (feed) {
        // The loop runs to the end, so of several rails with the same id the last one is shown.
        for (const MediaSection &candidate : feed->sections())
            if (candidate.id() == m_sectionId)
                section = &candidate;
    }
    // Waiting means neither a feed nor an error. An error beside a feed that holds the rail still
    // leads to the grid.
    if (!feed && !m_controller->error()) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, box), 0, Qt::AlignCenter);
        m_body = box;
    } else if (!section || section->items().isEmpty()) {
        // After a failed load the panel offers a retry; without an error the rail is simply
        // missing or empty, and there is nothing to retry.
        m_body = m_controller->error()
            ? failurePanel({GlassGlyph::error, l10n.homeErrorTitle, l10n.homeErrorMessage, l10n.buttonRetry}, [this] {
                  auto reload = m_controller->reload(true);
                  QCoro::connect(std::move(reload), this, [] {});
              }, m_controller->failure())
            : new StatePanel(GlassGlyph::inbox, l10n.stateEmptyTitle, QString());
    } else {
        const QString title = localizedHomeSectionTitle(l10n, section->id(), section->title());
        m_title->setPageTitle(title);
        const QList<MediaItem> items = section->items();
        // The same key names the grid, its focus scope and the scroll memory; with the id in it,
        // different rails do not share a scroll position.
        const QString focusSection = QStringLiteral("home:see-all:") + m_sectionId;
        auto *scroll = pageScrollArea(QStringLiteral("home-section:scroll"));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(SectionTokens::sidePadding, 0, SectionTokens::sidePadding, SectionTokens::bottomSpace);
        column->setSpacing(SectionTokens::gapAfterHeader);
        auto *header = new GlassSectionHeader(title);
        header->setObjectName(QStringLiteral("home-section:title"));
        column->addWidget(header);
        // The builder holds the items by value, so it does not depend on the feed or on this
        // call's locals. The content widget it captures is the grid's parent and so outlives the
        // cards.
        auto *grid = new MediaCardGrid(int(items.size()), section->shape(), [content, items](int index, qreal width) {
            const MediaItem item = items.at(index);
            auto *card = new GlassMediaCard(
                item, width, withMediaPreview({.onTap = [content, item] { openMediaItem(content, item); }}, content, items, index));
            SectionFocusItem::tag(card, item.id());
            return card;
        });
        grid->setObjectName(focusSection);
        SectionFocusScope::attach(grid, focusSection);
        column->addWidget(grid);
        column->addStretch(1);
        setScrollContent(scroll, content);
        new ScrollMemory(scroll, focusSection);
        m_body = scroll;
    }
    // The stretch factor gives the body the height left under the back row.
    m_column->addWidget(m_body, 1);
}

}

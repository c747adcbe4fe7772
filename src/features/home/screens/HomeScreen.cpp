/*
 * Shows the home feed as a scrolling column and picks, from the state of a HomeLoadController,
 * which body stands in it. Changes of the controller, of connectivity and of language, and a
 * resize across a width band, all end in rebuild, which replaces the body only when the wanted
 * state, feed or band differs from what is shown. buildContent makes the hero and calls
 * buildSection for each rail; taps lead on to openSlide, seeAll or openMediaItem. Reloads are
 * started here, but their result arrives through the controller's signal.
 */
#include "HomeScreen.h"

#include "core/data/CatalogueMode.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/WaitSchedule.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "core/widgets/states/StateViews.h"
#include "core/widgets/states/StillTryingNote.h"
#include "features/home/screens/HomeSectionScreen.h"
#include "features/home/widgets/HomeHeader.h"
#include "features/home/widgets/HomeHeroSlider.h"
#include "features/home/widgets/HomeSections.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

HomeScreen::HomeScreen(DemoCatalogRepository &repository, HomeLoadServices services, QWidget *parent)
    : QWidget(parent), m_controller(new HomeLoadController(repository, std::move(services), this))
{
    setObjectName(QStringLiteral("home"));
    const AppLocalizations &l10n = appLocalizations();
    m_title = new PageTitle(this, l10n.homeTitle);

    m_scroll = pageScrollArea(QStringLiteral("home-scroll"), this);
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *content = new GlassScaffold;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, HomeScreenTokens::bottomClearance);
    m_column->setSpacing(0);
    m_column->addWidget(new HomeHeader(CardMetrics::horizontalPaddingFor(1024), content));
    // The stretch takes the spare height, so the header and a short body stay at the top. rebuild
    // puts the body in at index 1, between the two.
    m_column->addStretch(1);
    setScrollContent(m_scroll, content);
    new ScrollMemory(m_scroll, QStringLiteral("home-scroll"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(m_controller, &ChangeNotifier::changed, this, &HomeScreen::rebuild);
    // The offline state depends on connectivity too, so a change there must rebuild even while the
    // controller is silent.
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, &HomeScreen::rebuild);
    connect(&appSettings(), &SettingsService::languageChanged, this, &HomeScreen::followLanguage);
    // Comes after the scroll area and the column are set up, since rebuild works on both. The page
    // may not have its final width yet; resizeEvent rebuilds the content if the real width falls
    // in another band.
    rebuild();
    DpadInitialFocus::attach(this);
}

int HomeScreen::widthBand() const { return CardMetrics(width()).band(); }

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Card and hero sizes follow the width's band; crossing one rebuilds the content.
    if (m_shown == Shown::content && widthBand() != m_shownBand)
        rebuild();
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F5 reloads; with a modifier held, the key goes on to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        auto reload = m_controller->reload(true);
        QCoro::connect(std::move(reload), this, [] {});
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeScreen::followLanguage()
{
    m_title->setPageTitle(appLocalizations().homeTitle);
    // Forgetting the shown state gets past the early return in rebuild, which would otherwise find
    // the same feed and width band and leave the old language on screen.
    m_shown = Shown::none;
    rebuild();
}

void HomeScreen::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    const std::optional<HomeFeed> &feed = m_controller->feed();
    Shown next = Shown::skeleton;
    // The order decides: an error wins even over a held feed, a feed wins over being offline, and
    // the skeleton is left for when none of these holds.
    if (m_controller->error())
        next = Shown::error;
    else if (feed && m_controller->isEmpty())
        next = Shown::empty;
    else if (feed)
        next = Shown::content;
    else if (failedOffline(nullptr))
        // Nothing to show yet and the service out of reach: no wait on the request.
        next = Shown::offline;
    // Only content is compared in depth. A repeated skeleton, offline, error or empty state keeps
    // the widget it has, while content is rebuilt when the feed or the width band differs.
    if (next == m_shown && (next != Shown::content || (feed == m_shownFeed && widthBand() == m_shownBand)))
        return;
    m_shown = next;
    // Held as a copy, so the next comparison still has the old feed after the controller has taken
    // a new one.
    m_shownFeed = next == Shown::content ? feed : std::nullopt;
    m_shownBand = widthBand();

    // Rebuilt from inside a button's own handler (retry): the old body goes later.
    for (QWidget *old : {m_body, m_stillTrying}) {
        // The first run has no body yet, and the note exists only beside a skeleton.
        if (!old)
            continue;
        m_column->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // The note and the hero go with the old widgets; cleared pointers keep hero() and the next
    // rebuild from reaching deleted ones.
    m_stillTrying = nullptr;
    m_hero = nullptr;
    switch (next) {
    case Shown::skeleton:
        m_body = new HomeSkeleton;
        m_stillTrying = stillTryingNote();
        break;
    case Shown::offline:
    case Shown::error:
        // The offline and error states share this panel, but only an error has a failure to pass
        // on.
        m_body = failurePanel({GlassGlyph::error, l10n.homeErrorTitle, l10n.homeErrorMessage, l10n.buttonRetry}, [this] {
            auto reload = m_controller->reload(true);
            QCoro::connect(std::move(reload), this, [] {});
        }, next == Shown::error ? m_controller->failure() : nullptr);
        m_body->setObjectName(QStringLiteral("home-error"));
        break;
    case Shown::empty:
        m_body = new LibraryEmptyState(GlassGlyph::inbox, l10n.homeEmptyTitle, l10n.homeEmptyMessage,
                                       {l10n.homeEmptyBrowse, [] { goOrReplace(QStringLiteral("/explore")); },
                                        GlassGlyph::search, true});
        m_body->setObjectName(QStringLiteral("home-empty"));
        break;
    case Shown::content:
    case Shown::none:
        // The chosen state starts as skeleton and never becomes none, and content is chosen only
        // with a feed present, so the dereference holds.
        m_body = buildContent(*feed);
        break;
    }
    // The note, when there is one, goes in at index 1 as well and pushes the body to 2: header,
    // note, skeleton, stretch.
    m_column->insertWidget(1, m_body);
    // Above the skeleton, where it is seen without scrolling.
    if (m_stillTrying)
        m_column->insertWidget(1, m_stillTrying);
    // Shown and laid out at once, the scroll view sizing the content as it would on its
    // next turn: shown later (as a layout shows what it is given), the body would first
    // draw at its own default size, its rails squashed over the hero.
    m_body->show();
    m_column->activate();
    m_scroll->setWidgetResizable(true);
}

QWidget *HomeScreen::stillTryingNote()
{
    return new StillTryingNote(appLocalizations().detailLoadingStillTrying, [this] {
        auto reload = m_controller->reload(true);
        QCoro::connect(std::move(reload), this, [] {});
        // A new skeleton: the new load waits its own first request before it says so.
        m_shown = Shown::none;
        // If the state is still skeleton, rebuild would return early without the reset and the old
        // note would stay.
        rebuild();
    }, waitSchedule().requestTimeout);
}

QWidget *HomeScreen::buildContent(const HomeFeed &feed)
{
    // A page without a width is measured as a desktop one, so the metrics are not asked about
    // zero.
    const qreal screenWidth = width() > 0 ? width() : CardMetrics::kDesktopWidth;
    const CardMetrics metrics(screenWidth);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("home-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<SliderItem> slides = feed.effectiveSlides();
    if (!slides.isEmpty()) {
        m_hero = new HomeHeroSlider(slides, [this](const SliderItem &slide) { openSlide(slide); },
                                    metrics.horizontalPadding(), content);
        m_hero->setFixedHeight(qRound(metrics.heroHeight()));
        column->addWidget(m_hero);
    }
    for (const MediaSection &section : feed.sections()) {
        // An empty rail would leave a header standing over nothing.
        if (!section.items().isEmpty())
            column->addWidget(buildSection(section, screenWidth));
    }
    return content;
}

QWidget *HomeScreen::buildSection(const MediaSection &section, qreal screenWidth)
{
    const CardMetrics metrics(screenWidth);
    // One id ties together the box's name, the rail and its focus scope.
    const QString railId = HomeLoadController::railIdFor(section);
    auto *box = new QWidget;
    box->setObjectName(railId + QStringLiteral(":box"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, HomeScreenTokens::sectionGap, 0, 0);
    layout->setSpacing(0);
    const AppLocalizations &l10n = appLocalizations();
    // The handlers hold their own copy of the section, because the feed behind this reference can
    // be replaced while the rail is still on screen.
    auto *header = new GlassSectionHeader(localizedHomeSectionTitle(l10n, section.id(), section.title()),
                                          l10n.homeSeeAll, [this, section] { seeAll(section); });
    const int padding = qRound(metrics.horizontalPadding());
    header->setContentsMargins(padding, 0, padding, 0);
    layout->addWidget(header);
    layout->addSpacing(HomeScreenTokens::gapAfterHeader);

    const MediaShape shape = section.shape();
    const qreal cardWidth = metrics.cardWidthFor(shape);
    QStringList types;
    QStringList ids;
    // Both lists run parallel to the items: entry 2 of each describes card 2.
    for (const MediaItem &item : section.items()) {
        types << mediaKindName(item.kind());
        ids << item.id();
    }
    // The controller and the rail both hang under the page, and the controller may be destroyed
    // first; the guarded pointer then turns a late callback into nothing.
    QPointer<HomeLoadController> controller(m_controller);
    // The height is rounded up so that no fraction of a pixel is cut from the cards, and the snap
    // stride is one card plus the gap after it, so each snap moves by whole cards.
    auto *rail = new HorizontalMediaRail(
        {.railId = railId,
         .height = qCeil(GlassMediaCard::heightFor(shape, cardWidth, TextScale::of(this))),
         .itemCount = int(section.items().size()),
         .itemWidth = cardWidth,
         .itemBuilder =
             [this, section, cardWidth](int index) {
                 const MediaItem item = section.items().at(index);
                 return new GlassMediaCard(item, cardWidth,
                                           withMediaPreview({.onTap = [this, item] { openMediaItem(this, item); }},
                                                            this, section.items(), index));
             },
         .snapStride = cardWidth + HorizontalMediaRailTokens::spacing,
         .contentTypes = types,
         .itemIds = ids,
         .onCardBuilt =
             [controller, section](const QString &, const QString &, int index, const QString &) {
                 if (controller)
                     controller->cardShown(section, index);
             }},
        box);
    rail->setObjectName(railId);
    SectionFocusScope::attach(rail, railId);
    auto *railRow = new QHBoxLayout;
    // The rail's ring room lies in the page's padding: the cards line up with the header.
    const int railPadding = padding - HorizontalMediaRailTokens::ringRoom;
    // With a padding of 24 and a ring room of 8, for instance, the row would start at 16 and the
    // first card still at 24.
    railRow->setContentsMargins(railPadding, 0, railPadding, 0);
    railRow->addWidget(rail);
    layout->addLayout(railRow);
    return box;
}

std::optional<MediaItem> HomeScreen::itemForSlide(const SliderItem &slide)
{
    if (slide.item())
        return slide.item();
    // A slide without an item of its own is looked up by id; an unknown id, or none, gives
    // nothing, and openSlide then ignores the tap.
    if (slide.itemId()) {
        const auto &index = sampleFallbackById();
        if (const auto found = index.constFind(*slide.itemId()); found != index.cend())
            return *found;
    }
    return std::nullopt;
}

void HomeScreen::openSlide(const SliderItem &slide)
{
    if (const std::optional<MediaItem> item = itemForSlide(slide))
        openMediaItem(this, *item);
}

void HomeScreen::seeAll(const MediaSection &section)
{
    // The last line takes first() of the items, which must not run on an empty list.
    if (section.items().isEmpty())
        return;
    // The rail's own items under its title; a rail without an id has no page of its own.
    if (!section.id().isEmpty()) {
        goOrReplace(HomeSectionScreen::locationFor(section.id()));
        return;
    }
    // The id is empty by now, so the kind of the first item is what tells this rail's filter from
    // another's; in a mixed rail the later kinds play no part.
    goOrReplace(seeAllFilterForSection(section.id(), section.items().first().kind()).toLocation());
}

}

/*
 * Arranges the application's frame around the page area: sidebar or tab bar, mini player,
 * downloads button, offline pill and the player overlay. All of these but the overlay are children
 * of m_behind, which is hidden while the player is expanded. Changes in the sources, the settings
 * and the layout class rebuild single parts, and applyLayout() then sets geometry and stacking; it
 * uses the tab bar, the button and the pill unchecked, so the constructor creates them first.
 * onLocationChanged() carries the router's location into selection, focus and player, while
 * writePlayerLocation() carries the player's state back into the location.
 */
#include "AppShell.h"

#include "AppShellSources.h"
#include "ContentUpdatedNotice.h"
#include "core/activity/AppActivity.h"
#include "core/focus/DpadTabBar.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SeenFocusPress.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/SyncService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/CountBadge.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "GlassNavSidebar.h"
#include "l10n/AppLocalizations.h"
#include "MoreSheet.h"
#include "OfflineIndicator.h"
#include "platform/glass/controls/GlassTabBar.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/router/Router.h"
#include "TabBarHiding.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace zel {
namespace {

// The order must match the rows built in rebuildSidebar(), since select() uses the row's index
// here. It differs from the tab order: index 1 is "/explore" here and "/library" among the tabs.
const QStringList &shellSidebarTargets()
{
    static const QStringList targets{"/", "/explore", "/library"};
    return targets;
}

// The order follows shellTabItems(), which has one item more: the last, More, has no location, and
// select() deals with it before looking here.
const QStringList &shellTabTargets()
{
    static const QStringList targets{"/", "/library", "/explore", "/auth"};
    return targets;
}

QList<GlassTabItem> shellTabItems(const AppLocalizations &texts)
{
    return {{GlassGlyph::home, texts.navHome},
            {GlassGlyph::library, texts.navLibrary},
            {GlassGlyph::search, texts.navExplore},
            {GlassGlyph::person, texts.navProfile},
            {GlassGlyph::more, texts.navMore}};
}

// The location without the player's parameters.
QString shellLocationWithoutPlayer(const QString &location)
{
    // For example "/explore?q=x&player=7&t=30" becomes "/explore?q=x".
    QUrl url(location);
    QUrlQuery query(url);
    for (const char *name : {"player", "kind", "t"})
        query.removeAllQueryItems(QString::fromLatin1(name));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

}

AppShell::AppShell(Router &router, HistoryService &history, AppShellSources &sources, QWidget *parent)
    : QWidget(parent), m_router(router), m_history(history), m_sources(sources), m_behind(new QWidget(this)),
      m_pageArea(new QWidget(m_behind))
{
    setObjectName(QStringLiteral("appShell"));
    m_behind->setObjectName(QStringLiteral("appShellBehindPlayer"));
    m_pageArea->setObjectName(QStringLiteral("appShellPageArea"));
    const AppLocalizations &texts = appLocalizations();

    m_tabBarHiding = new TabBarHiding(this);
    connect(m_tabBarHiding, &TabBarHiding::minimizedChanged, this, [this] { applyLayout(); });

    rebuildTabBar();

    m_downloadsButton = new AppIconButton(GlassGlyph::download, texts.navDownloads, m_behind);
    m_downloadsButton->setObjectName(QStringLiteral("app-shell-downloads-fab"));
    // It floats over the page, so the page's arrow moves reach it, but only where the
    // page has nothing that way.
    FocusTree::floatOver(m_downloadsButton, m_pageArea);
    FocusTree::markChrome(m_downloadsButton);
    FocusTree::standAtFoot(m_downloadsButton);
    m_downloadsButton->setOnPressed(
        [this] { goOrReplace(locationWithFrom(QStringLiteral("/downloads"), m_router.location()), m_history); });
    // A Return meant for the page, arriving while the button holds a focus the user was
    // never shown, stays with the page.
    SeenFocusPress::install(m_downloadsButton, [this] { focusPageBody(); });

    m_offline = new OfflineIndicator(demoConnectivity(), m_behind);
    m_offline->installEventFilter(this);
    // While the pill shows, the page sits below it.
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, [this] { applyLayout(); });
    DownloadBulbNotification::setTargetLocator(&AppShell::downloadsFabPositionOf);

    m_contentNotice = new ContentUpdatedNotice(
        [this] {
            const AppLocalizations &l10n = appLocalizations();
            GlassToastOptions options;
            options.kind = GlassToastKind::info;
            options.position = GlassToastPosition::top;
            options.duration = ContentUpdatedNoticeTokens::toastDuration;
            options.actionLabel = l10n.shellContentUpdatedRefresh;
            options.action = [] { demoSync().applyPending(); };
            GlassToast::show(this, l10n.shellContentUpdated, options);
        },
        this);
    connect(&demoSync(), &ChangeNotifier::changed, this,
            [this] { m_contentNotice->onSyncReport(demoSync().pendingFeed().has_value()); });
    // Both the signal and the queued call below run this. Whichever comes first clears the flag,
    // and the other then returns at the check, so one ended session is told once.
    const auto tellSessionEnd = [this] {
        if (!m_sources.sessionEndUntold.value())
            return;
        m_sources.sessionEndUntold.setValue(false);
        GlassToastOptions options;
        options.kind = GlassToastKind::error;
        options.position = GlassToastPosition::top;
        GlassToast::show(this, appLocalizations().authSessionEndedToast, options);
    };
    connect(&m_sources.sessionEndUntold, &ChangeNotifier::changed, this, tellSessionEnd);
    connect(&m_sources.saveFailureUntold, &ChangeNotifier::changed, this, [this] {
        if (!m_sources.saveFailureUntold.value())
            return;
        m_sources.saveFailureUntold.setValue(false);
        GlassToast::show(this, appLocalizations().shellChangeNotSaved,
                         {.kind = GlassToastKind::error, .duration = GlassToastTokens::defaultDuration * 2});
    });
    // Ended before the shell was built: told once the shell is up.
    AppActivity::queue(this, tellSessionEnd);

    // The layout comes last because applyLayout() places the badge and the button by their size
    // hints, which must be asked after the new count is set.
    const auto refreshDownloads = [this] {
        const int count = m_sources.activeDownloads.value();
        m_downloadsButton->setBadgeCount(count);
        refreshMoreBadge();
        applyLayout();
    };
    connect(&m_sources.activeDownloads, &ChangeNotifier::changed, this, refreshDownloads);
    connect(&m_sources.playbackActive, &ChangeNotifier::changed, this, [this] {
        rebuildMiniPlayer();
        applyLayout();
    });
    // Clearing m_builtFor makes applyLayout() treat the layout class as new, which rebuilds the
    // sidebar with the current texts. The mini player is kept, because its rebuild needs an
    // earlier class to compare with.
    connect(&appSettings().root(), &ChangeNotifier::changed, this, [this] {
        m_downloadsButton->setLabel(appLocalizations().navDownloads);
        rebuildTabBar();
        m_builtFor.reset();
        applyLayout();
    });
    connect(&router, &Router::changed, this, &AppShell::onLocationChanged);
    connect(&m_sources.playerExpanded, &ChangeNotifier::changed, this, [this] {
        showPlayerOverlay();
        writePlayerLocation();
    });

    // The mini player and the overlay come first so that the applyLayout() inside
    // refreshDownloads() can place them. That first layout also builds the sidebar, as m_builtFor
    // is still empty, and onLocationChanged() then finds it there to select a row.
    rebuildMiniPlayer();
    showPlayerOverlay();
    refreshDownloads();
    onLocationChanged();
}

AppShell::~AppShell() = default;

GlassNavSidebar *AppShell::sidebar() const { return m_sidebar; }

DpadTabBar *AppShell::tabBar() const { return m_tabBar; }

void AppShell::rebuildTabBar()
{
    // Focus goes with the deleted bar, so it is noted here and given to the new bar at the end;
    // otherwise a settings change would drop a keyboard user out of the navigation.
    const bool hadFocus = m_tabBar && m_tabBar->hasFocus();
    // Its own destruction would pass the filter while it is no longer a tab bar.
    if (m_tabBar)
        m_tabBar->removeEventFilter(this);
    delete m_tabBar;
    const int selected = m_selection.tabIndex(currentPath());
    m_glassTabBar = new GlassTabBar(shellTabItems(appLocalizations()));
    m_glassTabBar->setSelectedIndex(selected);
    // The cursor callback captures the bar itself rather than reading m_glassTabBar, so it stays
    // tied to the bar it was made for. This wrapper's callback and the bar's own tabSelected
    // signal both end in select().
    m_tabBar = new DpadTabBar(selected, ShellSelection::tabMore + 1, [this](int index) { select(index, true); },
                              m_glassTabBar, [bar = m_glassTabBar](std::optional<int> cursor) { bar->setCursor(cursor); },
                              m_behind);
    m_tabBar->setObjectName(QStringLiteral("appShellTabBar"));
    m_tabBar->installEventFilter(this);
    connect(m_glassTabBar, &GlassTabBar::tabSelected, this, [this](int index) { select(index, true); });
    m_moreBadge = new CountBadge(0, m_glassTabBar);
    m_moreBadge->setObjectName(QStringLiteral("appShellMoreBadge"));
    refreshMoreBadge();
    m_tabBar->setVisible(layoutClass() == ShellLayoutClass::mobile);
    if (hadFocus)
        m_tabBar->setFocus();
}

void AppShell::refreshMoreBadge()
{
    const int count = m_sources.activeDownloads.value();
    m_moreBadge->setCount(count);
    m_moreBadge->setVisible(count > 0);
    const QString label = appLocalizations().navMore;
    m_moreBadge->setAccessibleName(count > 0 ? label + QString(appLocalizations().detailListSeparator) + appLocalizations().buttonBadgeCountSemantic(count)
                                             : label);
}

QString AppShell::currentPath() const { return m_router.state().path(); }

// On mobile the tab bar's clearance counts even without playback; the other layouts reserve
// nothing until playback is active. The page's bottom edge and the downloads button both depend on
// this value.
int AppShell::dockClearance() const
{
    const bool active = m_sources.playbackActive.value();
    if (layoutClass() == ShellLayoutClass::mobile)
        return AppShellTokens::tabBarClearance + (active ? m_sources.miniPlayerHeight : 0);
    return active ? m_sources.miniPlayerPillHeight + AppShellTokens::floatingPlayerGap : 0;
}

AppShell *AppShell::of(const QWidget *widget)
{
    // The search starts with the widget itself. A null widget skips the loop and gives null, which
    // downloadsFabPositionOf() turns into no position.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *shell = qobject_cast<AppShell *>(const_cast<QWidget *>(w)))
            return shell;
    }
    return nullptr;
}

std::optional<QPoint> AppShell::downloadsFabPositionOf(const QWidget *widget)
{
    const AppShell *shell = of(widget);
    // isVisible() is also false while an ancestor is hidden, so there is no position on the
    // downloads page, nor while the expanded player hides m_behind.
    if (!shell || !shell->m_downloadsButton->isVisible())
        return std::nullopt;
    const AppIconButton *button = shell->m_downloadsButton;
    return button->mapToGlobal(button->rect().center());
}

void AppShell::onLocationChanged()
{
    const QString path = currentPath();
    m_selection.visit(path);
    const int tab = m_selection.tabIndex(path);
    m_tabBar->setSelectedIndex(tab);
    m_glassTabBar->setSelectedIndex(tab);
    if (m_sidebar)
        m_sidebar->setSelectedIndex(m_selection.sidebarIndex(path));
    const bool downloadsShown = !ShellSelection::matches(path, QStringLiteral("/downloads"));
    // Leaving through the button hands focus to the downloads page, not to the next control.
    if (!downloadsShown && m_downloadsButton->hasFocus())
        m_downloadsButton->clearFocus();
    m_downloadsButton->setVisible(downloadsShown);
    // Focus is handled only when the path changes. A change in the query alone, such as the
    // player's parameters from writePlayerLocation(), leaves focus where it is.
    if (path != m_lastPath) {
        const bool first = !m_lastPath;
        // The flag is read and cleared in one step, so it counts for this navigation only and a
        // later one started from the page does not send focus back to the bar.
        const bool fromNavigation = std::exchange(m_navigationPending, false);
        m_lastPath = path;
        // After navigating from the sidebar or the tab bar, focus returns to the active
        // item once the new page has taken its place; arriving any other way, the page
        // takes focus, also from the mini player (one Escape there, one page back).
        if (!first && fromNavigation)
            AppActivity::queue(this, [this] { focusActiveNavigation(); });
        else if (QWidget *focus = FocusTree::primaryFocusFor(this);
                 !first && focus
                 && (navigationHasFocus() || focus == m_downloadsButton
                     || (m_miniPlayer && m_miniPlayer->isAncestorOf(focus))))
            focus->clearFocus();
    }
    readPlayerDeepLink();
}

void AppShell::focusPageBody()
{
    // Controls marked as chrome are passed over, and the first other one takes focus. If the page
    // has none, focus stays where it is.
    const QList<QWidget *> controls = FocusTree::traversalDescendants(m_pageArea);
    const auto body = std::find_if(controls.cbegin(), controls.cend(), [](const QWidget *control) {
        return !FocusTree::isChrome(control);
    });
    if (body == controls.cend())
        return;
    (*body)->setFocus(Qt::OtherFocusReason);
    scrollIntoView(*body);
}

bool AppShell::navigationHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // The sidebar's rows take focus one by one, hence the ancestor test, while the tab bar takes
    // focus as a single widget and is compared directly.
    return focus && ((m_sidebar && m_sidebar->isAncestorOf(focus)) || focus == m_tabBar);
}

void AppShell::focusActiveNavigation()
{
    if (layoutClass() == ShellLayoutClass::mobile) {
        m_tabBar->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_sidebar)
        return;
    if (QWidget *row = m_sidebar->row(m_sidebar->selectedIndex()))
        row->setFocus(Qt::OtherFocusReason);
}

void AppShell::select(int index, bool fromTabBar)
{
    // This has to come before the range check, which would reject an index without a target. The
    // sheet is no navigation, so m_navigationPending stays unset.
    if (fromTabBar && index == ShellSelection::tabMore) {
        startReportingFailure(MoreSheet::show(this, m_router, m_sources), QStringLiteral("more sheet"));
        return;
    }
    const QStringList &targets = fromTabBar ? shellTabTargets() : shellSidebarTargets();
    // Choosing the current page returns before the flag is set. onLocationChanged() clears the
    // flag only when the path changes, so one set here would linger and pull focus out of the next
    // page opened some other way.
    if (index < 0 || index >= targets.size() || currentPath() == targets[index])
        return;
    m_navigationPending = true;
    m_router.go(targets[index]);
}

void AppShell::rebuildSidebar()
{
    const ShellLayoutClass layout = layoutClass();
    // The checks of m_sidebar elsewhere need it to read as null after this, since on mobile no new
    // sidebar follows.
    delete m_sidebar;
    if (layout == ShellLayoutClass::mobile)
        return;
    const AppLocalizations &texts = appLocalizations();
    NavSidebarHeader header{texts.appDocumentTitle, texts.navBrowse, texts.navExpandSidebar, texts.navCollapseSidebar, {}};
    if (layout == ShellLayoutClass::wide) {
        // Only the wide layout gets a toggle. setExpanded() runs before showsLabels() is asked, so
        // the account area is made for the new form, and applyLayout() then fits the page to the
        // new width. m_sidebarCollapsed outlives the sidebar, so a window made narrow and wide
        // again keeps the user's choice.
        header.onToggle = [this] {
            m_sidebarCollapsed = !m_sidebarCollapsed;
            m_sidebar->setExpanded(!m_sidebarCollapsed);
            if (m_sources.accountArea)
                m_sidebar->setAccountArea(m_sources.accountArea(m_sidebar->showsLabels()));
            applyLayout();
        };
    }
    m_sidebar = new GlassNavSidebar({{GlassGlyph::home, GlassGlyph::homeFilled, texts.navHome},
                                     {GlassGlyph::search, GlassGlyph::none, texts.navExplore},
                                     {GlassGlyph::library, GlassGlyph::libraryFilled, texts.navLibrary}},
                                    header, [this](int index) { select(index, false); }, m_behind);
    m_sidebar->setExpanded(layout == ShellLayoutClass::wide && !m_sidebarCollapsed);
    m_sidebar->setSelectedIndex(m_selection.sidebarIndex(currentPath()));
    if (m_sources.accountArea)
        m_sidebar->setAccountArea(m_sources.accountArea(m_sidebar->showsLabels()));
    m_sidebar->show();
}

void AppShell::rebuildMiniPlayer()
{
    // The old player goes first, so when playback has ended the method simply stops after this. It
    // sets no geometry for a new one; that is left to the applyLayout() that follows.
    delete m_miniPlayer;
    if (!m_sources.playbackActive.value() || !m_sources.miniPlayer)
        return;
    m_miniPlayer = m_sources.miniPlayer(layoutClass() != ShellLayoutClass::mobile);
    m_miniPlayer->setParent(m_behind);
    FocusTree::standAtFoot(m_miniPlayer);
    m_miniPlayer->show();
}

void AppShell::applyLayout()
{
    const ShellLayoutClass layout = layoutClass();
    if (m_builtFor != layout) {
        // The mini player has one form for mobile and one for the other classes, so it is rebuilt
        // only when that border is crossed. On the first run m_builtFor is empty and this is
        // false, as the constructor has already built the player.
        const bool floatingChanged = m_builtFor && (*m_builtFor == ShellLayoutClass::mobile) != (layout == ShellLayoutClass::mobile);
        m_builtFor = layout;
        rebuildSidebar();
        m_tabBar->setVisible(layout == ShellLayoutClass::mobile);
        if (floatingChanged)
            rebuildMiniPlayer();
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area = rect();
    m_behind->setGeometry(area);
    QRect page = area;
    if (m_sidebar) {
        const int sidebarWidth = m_sidebar->width();
        // right() is the last column inside the area, one less than the width. With a width of
        // 1000 and a sidebar of 240, right-to-left gives 999 + 1 - 240 = 760, and the page keeps
        // columns 0 to 759.
        m_sidebar->setGeometry(rtl ? area.right() + 1 - sidebarWidth : 0, 0, sidebarWidth, area.height());
        page = rtl ? area.adjusted(0, 0, -sidebarWidth, 0) : area.adjusted(sidebarWidth, 0, 0, 0);
    }
    // The page ends above the mini player, so that its last rows can scroll into view.
    if (m_miniPlayer)
        page.setBottom(page.bottom() - dockClearance());
    // The offline pill keeps a band of its own: it covers no control of the page.
    const QSize offline = m_offline->sizeHint();
    if (!demoConnectivity().online())
        page.setTop(offline.height() + OfflineIndicatorTokens::topPadding);
    m_pageArea->setGeometry(page);

    int bottom = area.height();
    if (layout == ShellLayoutClass::mobile) {
        // A hidden bar keeps its place in the focus chain at no height, so the keyboard
        // can still reach it (and bring it back).
        const int barHeight = m_tabBarHiding->minimized() ? 0 : m_tabBar->sizeHint().height();
        m_tabBar->setGeometry(0, bottom - barHeight, area.width(), barHeight);
        const QRectF more = m_glassTabBar->slotRect(ShellSelection::tabMore);
        const QSize badge = m_moreBadge->sizeHint();
        // The glyph is taken as centred across the slot, with its top one glyph size above the
        // slot's centre. With a centre of (300, 30) and a glyph size of 24, the top is at 6 and
        // the end edge at 312, or at 288 right-to-left. The badge's outer edge is then set back
        // from that end by moreBadgeEnd, mirrored in the same way.
        const qreal iconTop = more.center().y() - GlassTabBarTokens::glyphSize;
        const qreal iconEnd = rtl ? more.center().x() - GlassTabBarTokens::glyphSize / 2
                                  : more.center().x() + GlassTabBarTokens::glyphSize / 2;
        m_moreBadge->move(int(rtl ? iconEnd + AppShellTokens::moreBadgeEnd : iconEnd - AppShellTokens::moreBadgeEnd - badge.width()),
                          int(iconTop + AppShellTokens::moreBadgeTop));
        m_tabBar->raise();
        // From here bottom is the upper edge of the tab bar, so the mini player sits directly on
        // it and drops to the window's edge when the bar is hidden at no height.
        bottom -= barHeight;
        if (m_miniPlayer) {
            m_miniPlayer->setGeometry(0, bottom - m_sources.miniPlayerHeight, area.width(), m_sources.miniPlayerHeight);
            m_miniPlayer->raise();
        }
    } else if (m_miniPlayer) {
        const int x = rtl ? AppShellTokens::floatingPlayerInset
                          : area.width() - AppShellTokens::floatingPlayerInset - AppShellTokens::floatingPlayerWidth;
        m_miniPlayer->setGeometry(x, area.height() - AppShellTokens::floatingPlayerInset - m_sources.miniPlayerPillHeight,
                                  AppShellTokens::floatingPlayerWidth, m_sources.miniPlayerPillHeight);
        m_miniPlayer->raise();
    }

    if (m_playerOverlay) {
        m_playerOverlay->setGeometry(area);
        m_playerOverlay->raise();
    }

    // The pill is centred on the page, not on the window, so a sidebar shifts it along with the
    // page.
    m_offline->setGeometry(page.center().x() - offline.width() / 2, 0, offline.width(), offline.height());
    m_offline->raise();

    const QSize fab = m_downloadsButton->sizeHint();
    // dockClearance() counts the tab bar even when it is hidden, so its share is taken off again
    // below. With a clearance of 80, an inset of 16 and no playback, the button stands 96 above
    // the window's bottom edge, or 16 once the bar is hidden.
    int fabBottom = dockClearance() + AppShellTokens::downloadsButtonInset;
    if (layout == ShellLayoutClass::mobile && m_tabBarHiding->minimized())
        fabBottom -= AppShellTokens::tabBarClearance;
    const int fabTop = area.height() - fabBottom - fab.height();
    const int fabX = rtl ? AppShellTokens::downloadsButtonInset
                         : area.width() - AppShellTokens::downloadsButtonInset - fab.width();
    m_downloadsButton->setGeometry(fabX, fabTop, fab.width(), fab.height());
    // raise() works among siblings and the last call wins, so within m_behind the button ends up
    // above the pill, the mini player and the tab bar.
    m_downloadsButton->raise();
    if (m_playerOverlay && m_playerOverlay->isVisible())
        m_playerOverlay->raise();
}

void AppShell::showPlayerOverlay()
{
    const bool expanded = m_sources.playerExpanded.value();
    if (!m_playerOverlay && expanded && m_sources.playerOverlay) {
        // Built on first use and kept: it remembers the series choices across items.
        m_playerOverlay = m_sources.playerOverlay();
        m_playerOverlay->setParent(this);
    }
    if (!m_playerOverlay)
        return;
    // The player covers the whole shell: what is behind it is hidden, so that neither
    // the keyboard nor a screen reader finds it there. It shows again before the player
    // goes, so that focus can return to the control that opened the player.
    if (!expanded)
        m_behind->show();
    m_playerOverlay->setVisible(expanded);
    if (expanded) {
        // A change of playerExpanded does not run applyLayout(), so the overlay gets its size
        // here.
        m_playerOverlay->setGeometry(rect());
        m_playerOverlay->raise();
        m_behind->hide();
    }
}

// Opening the player puts what it shows into the location, closing takes it out, so a
// shared or reloaded location reopens the player and Back leaves it closed.
void AppShell::writePlayerLocation()
{
    // Starting from the stripped location keeps parameters from piling up, because addQueryItem()
    // appends and does not replace. The comparisons below skip the replace when the location
    // already says the right thing.
    const QString location = shellLocationWithoutPlayer(m_router.location());
    if (!m_sources.playerExpanded.value() || !m_sources.playerLocation) {
        if (location != m_router.location())
            appReplace(location, m_history);
        return;
    }
    const QList<std::pair<QString, QString>> parameters = m_sources.playerLocation();
    // An open player that names no parameters leaves the location as it is.
    if (parameters.isEmpty())
        return;
    QUrl url(location);
    QUrlQuery query(url);
    for (const auto &[name, value] : parameters)
        query.addQueryItem(name, value);
    url.setQuery(query);
    const QString target = url.toString(QUrl::FullyEncoded);
    if (target != m_router.location())
        appReplace(target, m_history);
}

void AppShell::pageShown(QWidget *page)
{
    // Pages finish building their content once they are in place: look for the scroll
    // area to follow on the next turn.
    AppActivity::queue(this, [this, shown = QPointer<QWidget>(page)] {
        // Assistive technology can start while the application runs, so this is asked again for
        // each page shown. A page deleted before this turn arrives at followPage() as null.
        m_tabBarHiding->setAccessibleNavigation(QAccessible::isActive());
        m_tabBarHiding->followPage(shown);
    });
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    // Reaching the bar with the keyboard brings it back; a click cannot reach it hidden.
    if (watched == m_tabBar && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        m_tabBarHiding->onKeyboardFocus();
    // A language switch brings the pill's text in another font: fit it around it again.
    if (watched == m_offline && event->type() == QEvent::FontChange)
        applyLayout();
    // The filter only watches: the base class returns false, so the bar and the pill still receive
    // their events.
    return QWidget::eventFilter(watched, event);
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void AppShell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change of direction mirrors the x positions without resizing the shell, so no resize event
    // would bring the new layout.
    if (event->type() == QEvent::LayoutDirectionChange)
        applyLayout();
}

void AppShell::readPlayerDeepLink()
{
    const RouteState state = m_router.state();
    const std::optional<QString> player = state.queryParameter(QStringLiteral("player"));
    if (!player) {
        // Forgetting the link once the location has no player lets the same link open again later.
        m_lastPlayerLink.reset();
        return;
    }
    bool isNumber = false;
    const int seconds = state.queryParameter(QStringLiteral("t")).value_or(QString()).toInt(&isNumber);
    const std::optional<int> start = isNumber ? std::optional(seconds) : std::nullopt;
    // The key keeps later router changes from opening a link twice while it stays in the location:
    // player 42 with t=90 gives "42@90". A missing or non-numeric t counts as 0 in the key, but is
    // passed on as no start at all.
    const QString key = *player + u'@' + QString::number(start.value_or(0));
    if (m_lastPlayerLink == key)
        return;
    m_lastPlayerLink = key;
    // The location may have just been written by writePlayerLocation() for the player already on
    // screen, and then there is nothing to open.
    if (m_sources.playerShows && m_sources.playerShows(*player))
        return;
    // Moving through the history does not open the player. The key is already stored, so the link
    // stays ignored for as long as it remains in the location.
    if (m_history.lastMove() == HistoryMove::back || m_history.lastMove() == HistoryMove::forward)
        return;
    const QString kind = state.queryParameter(QStringLiteral("kind")).value_or(QString());
    // The lambda has no captures on purpose: it is a temporary, gone at the end of this statement,
    // while the coroutine runs on. Parameters are copied into the coroutine's frame and last as
    // long as it does.
    startReportingFailure(
        [](QPointer<AppShell> self, QString id, QString kind, std::optional<int> start) -> QCoro::Task<void> {
            bool opened = false;
            // A QCoro task starts running at once, so self is still set here. It may be null only
            // after the co_await, which is why it is checked again further down.
            if (self->m_sources.openPlayerDeepLink) {
                try {
                    QCoro::Task<bool> open = self->m_sources.openPlayerDeepLink(id, kind, start);
                    opened = co_await std::move(open);
                } catch (...) {
                    // A failing lookup is a title without a stream.
                }
            }
            if (!self)
                co_return;
            if (!opened) {
                GlassToastOptions options;
                options.kind = GlassToastKind::error;
                options.position = GlassToastPosition::top;
                GlassToast::show(self, appLocalizations().shellNoPlayableStream, options);
            }
            // A link the player does not show (no such title, or one a gate refused for
            // this viewer) leaves the address.
            const bool shown = opened && (!self->m_sources.playerShows || self->m_sources.playerShows(id));
            // The location is read afresh because the user may have moved on during the wait.
            // Replacing it triggers onLocationChanged(), which finds no player and forgets the
            // link, so it can be tried again.
            const QString bare = shellLocationWithoutPlayer(self->m_router.location());
            if (!shown && bare != self->m_router.location())
                appReplace(bare, self->m_history);
        }(this, *player, kind, start),
        QStringLiteral("player deep link"));
}

}

#pragma once

#include "ShellSelection.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace zel {

class AppIconButton;
class ContentUpdatedNotice;
class CountBadge;
class DpadTabBar;
class GlassNavSidebar;
class GlassTabBar;
class HistoryService;
class OfflineIndicator;
class TabBarHiding;
class Router;
struct AppShellSources;

struct AppShellTokens {
    static constexpr int tabBarClearance = 68;
    static constexpr int floatingPlayerGap = 48;
    static constexpr int floatingPlayerInset = 24;
    static constexpr int floatingPlayerWidth = 340;
    static constexpr int downloadsButtonInset = 16;
    static constexpr int moreBadgeTop = -6;
    static constexpr int moreBadgeEnd = -10;
};

// The frame around every page of the shell: the sidebar on medium and wide windows or
// the tab bar on narrow ones, the mini player slot, the floating downloads button, the
// offline pill, the content-updated notice and the player deep link. Pages read the
// space to keep free at the bottom and the downloads button's place through the
// static scope functions.
class AppShell : public QWidget {
    Q_OBJECT
public:
    AppShell(Router &router, HistoryService &history, AppShellSources &sources, QWidget *parent = nullptr);
    ~AppShell() override;

    QWidget *pageArea() const { return m_pageArea; }
    ShellLayoutClass layoutClass() const { return shellLayoutClassFor(width()); }
    GlassNavSidebar *sidebar() const;
    DpadTabBar *tabBar() const;
    AppIconButton *downloadsButton() const { return m_downloadsButton; }
    OfflineIndicator *offlineIndicator() const { return m_offline; }
    QWidget *miniPlayer() const { return m_miniPlayer.data(); }
    int dockClearance() const;
    TabBarHiding *tabBarHiding() const { return m_tabBarHiding; }
    // The page the shell now shows; its scrolling hides the narrow layout's tab bar.
    void pageShown(QWidget *page);

    // The scope functions: the nearest shell around the widget.
    static AppShell *of(const QWidget *widget);
    static bool isInShell(const QWidget *widget) { return of(widget); }
    // The downloads button's centre on screen, when it is shown.
    static std::optional<QPoint> downloadsFabPositionOf(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onLocationChanged();
    void select(int index, bool fromTabBar);
    void applyLayout();
    void rebuildSidebar();
    void rebuildTabBar();
    void refreshMoreBadge();
    void rebuildMiniPlayer();
    void readPlayerDeepLink();
    void showPlayerOverlay();
    void writePlayerLocation();
    void focusActiveNavigation();
    bool navigationHasFocus() const;
    // Gives the focus to the first control of the page's body.
    void focusPageBody();
    QString currentPath() const;

    Router &m_router;
    HistoryService &m_history;
    AppShellSources &m_sources;
    ShellSelection m_selection;
    // Everything but the full player, which hides it while it is open.
    QWidget *m_behind = nullptr;
    QWidget *m_pageArea = nullptr;
    QPointer<GlassNavSidebar> m_sidebar;
    GlassTabBar *m_glassTabBar = nullptr;
    QPointer<DpadTabBar> m_tabBar;
    CountBadge *m_moreBadge = nullptr;
    AppIconButton *m_downloadsButton = nullptr;
    OfflineIndicator *m_offline = nullptr;
    TabBarHiding *m_tabBarHiding = nullptr;
    QPointer<QWidget> m_miniPlayer;
    QPointer<QWidget> m_playerOverlay;
    ContentUpdatedNotice *m_contentNotice = nullptr;
    std::optional<ShellLayoutClass> m_builtFor;
    bool m_sidebarCollapsed = false;
    bool m_navigationPending = false;
    std::optional<QString> m_lastPath;
    std::optional<QString> m_lastPlayerLink;
};

}

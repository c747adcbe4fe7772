#include "AppShellFrame.h"

#include "app/back/EdgeSwipeBack.h"
#include "app/back/RootBackInterceptor.h"
#include "app/routing/AppRouter.h"
#include "AppShell.h"
#include "AppShellSources.h"
#include "platform/router/RouterView.h"

#include <QVBoxLayout>

namespace zel {

AppShellFrame::AppShellFrame(QWidget *parent) : ShellFrame(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    new RootBackInterceptor(this, appHistory(), {});
}

void AppShellFrame::setPage(QWidget *page)
{
    // The shell follows the router of the view that placed this frame, known once the
    // frame is in it (before its first page).
    if (!m_shell) {
        Router *router = RouterView::routerOf(this);
        m_shell = new AppShell(router ? *router : appRouter(), appHistory(), appShellSources(), this);
        m_layout->addWidget(m_shell);
        m_pageLayout = new QVBoxLayout(m_shell->pageArea());
        m_pageLayout->setContentsMargins(0, 0, 0, 0);
        new EdgeSwipeBack(m_shell->pageArea(), appHistory());
    }
    page->setParent(m_shell->pageArea());
    m_pageLayout->addWidget(page);
    m_shell->pageShown(page);
}

}

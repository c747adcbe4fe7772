#include "RouterView.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zel {
namespace {

void retire(QWidget *widget)
{
    if (!widget)
        return;
    // Focus inside goes nowhere rather than on to whatever follows in the window's
    // chain: the next page places its own.
    if (QWidget *focus = QApplication::focusWidget(); focus && widget->isAncestorOf(focus))
        focus->clearFocus();
    // Deferred: the navigation may have been started by this very page.
    widget->hide();
    widget->deleteLater();
}

}

RouterView::RouterView(Router &router, QWidget *parent)
    : QWidget(parent), m_router(router), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_router, &Router::changed, this, &RouterView::sync);
    sync();
}

Router *RouterView::routerOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<const RouterView *>(w))
            return &view->router();
    }
    if (!widget)
        return nullptr;
    const auto *view = widget->window()->findChild<RouterView *>();
    return view ? &view->router() : nullptr;
}

void RouterView::sync()
{
    // A page that navigates while it is being built must not have its newer location
    // overwritten by the older page still being installed: finish, then catch up.
    if (m_syncing) {
        m_resyncRequested = true;
        return;
    }
    m_syncing = true;
    do {
        m_resyncRequested = false;
        syncOnce();
    } while (m_resyncRequested);
    m_syncing = false;
}

void RouterView::syncOnce()
{
    const Page page = m_router.page();
    const Route *shellRoute = m_router.matches().isError() ? nullptr : m_router.matches().shell();

    if (m_page && page.key == m_pageKey && shellRoute == m_shellRoute) {
        if (auto *aware = dynamic_cast<RouteAware *>(m_page.data()))
            aware->setRouteState(m_router.state());
        return;
    }

    retire(m_page);
    QWidget *next = page.create();
    m_page = next;
    m_pageKey = page.key;

    if (shellRoute != m_shellRoute) {
        retire(m_shell);
        m_shellRoute = shellRoute;
        m_shell = shellRoute ? shellRoute->shell() : nullptr;
        if (m_shell)
            showContent(m_shell);
    }
    if (m_shell)
        m_shell->setPage(next);
    else
        showContent(next);
    next->show();
}

void RouterView::showContent(QWidget *content)
{
    content->setParent(this);
    m_layout->addWidget(content);
    content->show();
}

}

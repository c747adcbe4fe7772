/*
 * Watches the router and dismisses its overlay at most once, from the event loop after a path
 * change.
 */
#include "DismissOnRouteChange.h"

#include "platform/router/RouterView.h"

#include <QTimer>
#include <QWidget>

namespace zel {

DismissOnRouteChange::DismissOnRouteChange(QWidget *overlay, Router *router, std::function<void()> dismiss)
    : QObject(overlay),
      m_overlay(overlay),
      m_router(router ? router : RouterView::routerOf(overlay)),
      m_dismiss(dismiss ? std::move(dismiss) : [overlay] { overlay->close(); })
{
    if (!m_router)
        return;
    // The starting path is taken before connecting, so the first signal is compared with where the
    // overlay opened.
    m_lastPath = m_router->state().path();
    connect(m_router, &Router::changed, this, &DismissOnRouteChange::onRouterChanged);
}

void DismissOnRouteChange::onRouterChanged()
{
    if (m_dismissed || !m_overlay || !m_router)
        return;
    const QString path = m_router->state().path();
    if (path == m_lastPath)
        return;
    // Recorded even while the overlay is hidden, so that an old change does not dismiss it later.
    m_lastPath = path;
    if (!m_overlay->isVisible())
        return;
    m_dismissed = true;
    // After the navigation has been handled, and only if the overlay is still up.
    QTimer::singleShot(0, this, [this] {
        if (m_overlay && m_overlay->isVisible())
            m_dismiss();
    });
}

}

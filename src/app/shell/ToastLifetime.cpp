/*
 * Dismisses the window's current toast on a page move or a language switch. Only the path of the
 * location is compared with m_page, so a change in the query alone is no move.
 */
#include "ToastLifetime.h"

#include "core/settings/SettingsService.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/router/Router.h"

#include <QUrl>
#include <QWidget>

namespace zel {

ToastLifetime::ToastLifetime(QWidget *window, Router &router, SettingsService &settings)
    : QObject(window), m_window(window), m_router(router), m_page(QUrl(router.location()).path())
{
    connect(&router, &Router::changed, this, &ToastLifetime::followMove);
    connect(&settings, &SettingsService::languageChanged, this, [this] { dismissCurrent(false); });
}

void ToastLifetime::followMove()
{
    const QString page = QUrl(m_router.location()).path();
    if (page == m_page)
        return;
    m_page = page;
    dismissCurrent(true);
}

void ToastLifetime::dismissCurrent(bool keepFresh)
{
    GlassToast *toast = GlassToast::current(m_window);
    // A move spares a fresh toast; a language switch passes false and dismisses even that.
    if (toast && !(keepFresh && toast->isFresh()))
        toast->dismiss();
}

}

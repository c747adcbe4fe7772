/*
 * Decides what a back request does once it reaches the host widget. It tries a step back in the
 * history, then the parent location, and finally leaving the application, which takes two
 * requests: the first arms and shows a toast, the second closes. A history change in between
 * disarms it.
 */
#include "RootBackInterceptor.h"

#include "BackRequest.h"
#include "base/Clock.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/PlayerOverlayPresence.h"
#include "l10n/AppLocalizations.h"
#include "platform/router/Router.h"

#include <QWidget>

namespace zel {
namespace {

constexpr std::chrono::milliseconds exitToastDuration{2000};

}

RootBackInterceptor::RootBackInterceptor(QWidget *host, HistoryService &history, Options options)
    : QObject(host), m_host(host), m_history(history), m_options(std::move(options))
{
    host->installEventFilter(this);
    connect(&m_history, &ChangeNotifier::changed, this, &RootBackInterceptor::disarm);
}

bool RootBackInterceptor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_host || event->type() != BackRequestEvent::eventType())
        return false;
    // Accepted even when handleBack does nothing, as with the player open, so the request climbs
    // no further.
    event->accept();
    handleBack();
    return true;
}

void RootBackInterceptor::handleBack()
{
    if (playerOverlayOpen().value())
        return;
    if (m_history.canGoBack()) {
        m_history.back();
        return;
    }
    // The router's location is preferred; the history's own serves when no router is attached.
    const QString current = m_history.router() ? m_history.router()->location() : m_history.currentLocation();
    if (const auto parent = parentLocationOf(current)) {
        appReplace(*parent, m_history);
        return;
    }

    const qint64 now = appClock().nowMs();
    // The limit is included: with a window of 2000 ms, armed at 10000, a request at 12000 closes
    // and one at 12001 arms again.
    if (m_armedAtMs && now - *m_armedAtMs <= m_options.exitWindow.count()) {
        disarm();
        if (m_options.closeApp)
            m_options.closeApp();
        else if (m_host)
            m_host->window()->close();
        return;
    }
    disarm();
    m_armedAtMs = now;
    const ToastPresenter &show = m_options.showToast ? m_options.showToast : appToastPresenter();
    if (m_host)
        m_toast = show(m_host, appLocalizations().navBackToExitToast, exitToastDuration);
}

void RootBackInterceptor::disarm()
{
    // Both fields are emptied first, so a nested call finds nothing armed. The toast is dismissed
    // only while the exit window is open; after that just its handle is dropped.
    const auto armedAt = std::exchange(m_armedAtMs, std::nullopt);
    auto toast = std::move(m_toast);
    if (armedAt && toast && appClock().nowMs() - *armedAt < m_options.exitWindow.count())
        toast->dismiss();
}

}

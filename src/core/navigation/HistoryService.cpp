/*
 * Keeps a linear list of visited locations beside a router and decides, for each new location the
 * router reports, whether it was a return, a step back or forward, a replacement or a push.
 * Requests such as backWithRouter only note the intent and call the router; the index and entries
 * change later in onRouterChanged, once the reported location matches that intent. attach comes
 * before all this, since it resets the state and makes the connection.
 */
#include "HistoryService.h"

#include "NavigationVerbs.h"
#include "base/ProcessServices.h"
#include "core/focus/SectionFocusRegistry.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

namespace zel {
namespace {

HistoryService *g_history = nullptr;

}

HistoryService::HistoryService(ScrollStateRegistry &scrollStates, QObject *parent)
    : ChangeNotifier(parent), m_scrollStates(scrollStates)
{
}

void HistoryService::attach(Router &router)
{
    detach();
    m_router = &router;
    m_entries.clear();
    m_replaced.clear();
    m_pendingMove.reset();
    m_pendingReturn.reset();
    m_replaceNext = false;
    m_forgetReplaced = false;
    m_lastMove = HistoryMove::none;
    m_index = 0;
    m_currentLocation.reset();
    const QString location = router.location();
    // With no location yet, entry 0 stays unfilled, and the first one reported fills it in
    // onRouterChanged without counting as a push.
    if (!location.isEmpty()) {
        m_currentLocation = location;
        m_entries.insert(0, location);
    }
    connect(&router, &Router::changed, this, &HistoryService::onRouterChanged);
}

void HistoryService::detach()
{
    if (m_router)
        disconnect(m_router, nullptr, this, nullptr);
    m_router = nullptr;
}

QString HistoryService::currentLocation() const
{
    return m_currentLocation ? *m_currentLocation : m_entries.value(m_index);
}

std::optional<QString> HistoryService::entryAt(int index) const
{
    const auto found = m_entries.constFind(index);
    return found == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

bool HistoryService::canGoBack() const { return m_index > 0 || !m_replaced.value(m_index).isEmpty(); }

void HistoryService::backWithRouter(Router &router)
{
    // Replaced locations come first and leave the index alone: if "/settings" took the place of
    // "/explore" at index 1, back goes to "/explore" and stays at index 1.
    if (const QStringList replaced = m_replaced.value(m_index); !replaced.isEmpty()) {
        m_pendingReturn = replaced.last();
        router.go(replaced.last());
    } else if (m_index > 0) {
        moveWithRouter(router, -1, HistoryMove::back);
    }
}

void HistoryService::forwardWithRouter(Router &router) { moveWithRouter(router, +1, HistoryMove::forward); }

void HistoryService::moveWithRouter(Router &router, int step, HistoryMove move)
{
    const auto target = entryAt(m_index + step);
    if (!target)
        return;
    m_pendingMove = move;
    router.go(*target);
}

void HistoryService::leaveFormWithRouter(Router &router, const QString &location)
{
    const QString path = parseLocation(location).path();
    const QStringList replaced = m_replaced.value(m_index);
    const std::optional<QString> previous = replaced.isEmpty() ? entryAt(m_index - 1) : replaced.last();
    // Only the paths are compared, so a previous location that differs just in its query still
    // counts as the place the form was opened from.
    if (previous && parseLocation(*previous).path() == path) {
        backWithRouter(router);
        return;
    }
    m_replaceNext = true;
    m_forgetReplaced = true;
    router.go(location);
}

void HistoryService::back()
{
    if (m_router)
        backWithRouter(*m_router);
}

void HistoryService::forward()
{
    if (m_router)
        forwardWithRouter(*m_router);
}

void HistoryService::onRouterChanged()
{
    const QString location = m_router ? m_router->location() : QString();
    if (location.isEmpty() || location == m_currentLocation)
        return;
    if (!m_currentLocation) {
        m_currentLocation = location;
        m_entries.insert(m_index, location);
        emit changed();
        return;
    }
    m_currentLocation = location;
    const bool forgetReplaced = std::exchange(m_forgetReplaced, false);

    // The exchange clears the expected return whatever was reported, so a stale one cannot match a
    // later navigation.
    if (std::exchange(m_pendingReturn, std::nullopt) == location) {
        m_replaceNext = false;
        m_replaced[m_index].removeLast();
        m_entries.insert(m_index, location);
        m_lastMove = HistoryMove::back;
        emit changed();
        return;
    }
    const auto pending = std::exchange(m_pendingMove, std::nullopt);
    for (const auto &[move, step] : {std::pair{HistoryMove::back, -1}, std::pair{HistoryMove::forward, +1}}) {
        // A step counts only when the router lands on the neighbouring entry; if it ends
        // elsewhere, the change is recorded below as a push or a replacement.
        if (pending == move && entryAt(m_index + step) == location) {
            m_replaceNext = false;
            m_index += step;
            m_lastMove = move;
            emit changed();
            return;
        }
    }

    const HistoryMove move = std::exchange(m_replaceNext, false) ? HistoryMove::replace : HistoryMove::push;
    if (move == HistoryMove::push) {
        // With entries 0 to 3 and index 1, a push moves to index 2 and erases entries 2 and 3,
        // along with the replaced locations kept for them.
        ++m_index;
        m_entries.erase(m_entries.lowerBound(m_index), m_entries.end());
        m_replaced.erase(m_replaced.lowerBound(m_index), m_replaced.end());
    } else if (!isStandaloneRoute(location)) {
        m_replaced.remove(m_index);
    } else if (forgetReplaced) {
        // The finished form is no place to come back to.
    } else if (const QString replaced = m_entries.value(m_index); parseLocation(replaced).path() != parseLocation(location).path()) {
        // A change of query alone is not kept, or back would stop on the same page again.
        m_replaced[m_index].append(replaced);
    }
    m_entries.insert(m_index, location);
    m_lastMove = move;
    m_scrollStates.markFreshVisit(location);
    // Only going back or forward returns to where the focus was, as to where the page
    // was scrolled.
    SectionFocusRegistry::instance().forgetPlace(m_router->page().key);
    emit changed();
}

HistoryService &appHistory()
{
    if (g_history)
        return *g_history;
    return ProcessServices::get([] { return std::make_unique<HistoryService>(); });
}

void setAppHistory(HistoryService *history) { g_history = history; }

}

/*
 * Offers the input a last handler for back requests: history first, then the parent page, and
 * false at the top, which requestBack() passes on as unhandled.
 */
#include "SystemBackFallbackObserver.h"

#include "core/navigation/NavigationVerbs.h"
#include "platform/router/Router.h"
#include "SystemBackInput.h"

namespace zel {

void SystemBackFallbackObserver::attach(SystemBackInput &input)
{
    if (m_input == &input)
        return;
    detach();
    m_input = &input;
    input.setFallback([this] { return handlePopRoute(); });
}

void SystemBackFallbackObserver::detach()
{
    // The installed lambda captures this, so it has to be cleared before this object goes.
    if (m_input)
        m_input->setFallback({});
    m_input = nullptr;
}

bool SystemBackFallbackObserver::handlePopRoute()
{
    if (m_history.canGoBack()) {
        m_history.back();
        return true;
    }
    const QString current = m_history.router() ? m_history.router()->location() : m_history.currentLocation();
    if (const auto parent = parentLocationOf(current)) {
        appReplace(*parent, m_history);
        return true;
    }
    return false;
}

}

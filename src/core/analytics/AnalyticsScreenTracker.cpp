/*
 * Follows the router and turns each change of path into a route template and an analytics event.
 * attach() reports the current location and then listens for changes; both go through onLocation,
 * which drops repeats of the last path. The template is shared through a process-wide notifier
 * that is updated even when there is no analytics service.
 */
#include "AnalyticsScreenTracker.h"

#include "AnalyticsService.h"
#include "base/ProcessServices.h"
#include "platform/router/Router.h"

namespace zel {

ValueNotifier<std::optional<QString>> &currentRouteTemplate()
{
    return ProcessServices::get([] { return std::make_unique<ValueNotifier<std::optional<QString>>>(); });
}

std::optional<QString> routeTemplateOf(const RouteMatchList &matches)
{
    if (matches.isError())
        return QStringLiteral("/:unmatched");
    if (matches.routes().isEmpty())
        return std::nullopt;
    const QString pattern = matches.fullPath();
    if (pattern.isEmpty())
        return std::nullopt;
    return pattern;
}

AnalyticsScreenTracker::AnalyticsScreenTracker(ServiceGetter service) : m_service(std::move(service)) {}

AnalyticsScreenTracker::~AnalyticsScreenTracker() { detach(); }

void AnalyticsScreenTracker::attach(Router &router)
{
    // Drops the connection to an earlier router and forgets its last path, so the new router's
    // location is reported even if the path is the same.
    detach();
    m_router = &router;
    onLocation();
    m_connection = QObject::connect(&router, &Router::changed, &router, [this] { onLocation(); });
}

void AnalyticsScreenTracker::detach()
{
    // The connected lambda holds this tracker while its context is the router, so the destructor
    // must come through here before the tracker goes away.
    QObject::disconnect(m_connection);
    m_router = nullptr;
    m_lastPath.reset();
}

void AnalyticsScreenTracker::onLocation()
{
    if (!m_router)
        return;
    const RouteMatchList &matches = m_router->matches();
    const QString path = matches.uri().path();
    if (path.isEmpty() || path == m_lastPath)
        return;
    m_lastPath = path;
    const std::optional<QString> routeTemplate = routeTemplateOf(matches);
    // Comes before the service lookup because other readers of the template do not depend on
    // analytics; a location without a template clears it.
    currentRouteTemplate().setValue(routeTemplate);
    if (!routeTemplate)
        return;
    AnalyticsService *service = m_service ? m_service() : nullptr;
    if (!service)
        return;
    if (matches.isError())
        service->logNavigationError(*routeTemplate);
    else
        service->logScreenView(*routeTemplate);
}

AnalyticsScreenTracker &appScreenTracker()
{
    return ProcessServices::get([] { return std::make_unique<AnalyticsScreenTracker>(appAnalytics); });
}

}

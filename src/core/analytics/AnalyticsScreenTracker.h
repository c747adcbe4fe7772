#pragma once

#include "base/ChangeNotifier.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

class AnalyticsService;
class RouteMatchList;
class Router;

// The route pattern of the current location ("/movie/:id"), for analytics and error
// reports; absent until the router settled anywhere.
ValueNotifier<std::optional<QString>> &currentRouteTemplate();

// The route template of a match: "/:unmatched" when nothing matched, none for an empty
// match or pattern.
std::optional<QString> routeTemplateOf(const RouteMatchList &matches);

// Turns navigation into "screen_view" events (or "navigation_error" for a location
// that matched nothing) and keeps currentRouteTemplate up to date. Only a new path
// counts: a change of the query alone is the same screen.
class AnalyticsScreenTracker {
public:
    using ServiceGetter = std::function<AnalyticsService *()>;

    explicit AnalyticsScreenTracker(ServiceGetter service);
    ~AnalyticsScreenTracker();

    void attach(Router &router);
    void detach();

private:
    void onLocation();

    ServiceGetter m_service;
    QPointer<Router> m_router;
    QMetaObject::Connection m_connection;
    std::optional<QString> m_lastPath;
};

AnalyticsScreenTracker &appScreenTracker();

}

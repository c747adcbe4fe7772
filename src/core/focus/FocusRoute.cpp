/*
 * Attaches a FocusRoute to a widget and looks it up again for a given widget, both through one
 * scope key.
 */
#include "FocusRoute.h"

#include "FocusTree.h"
#include "platform/glass/WidgetScope.h"

namespace zel {
namespace {

constexpr ScopeKey<FocusRoute> routeKey("zel_focus_route");

}

namespace FocusRoutes {

void provide(QWidget *routeScope, const FocusRoute &route)
{
    FocusTree::markScope(routeScope);
    routeKey.provide(routeScope, route);
}

std::optional<FocusRoute> of(const QWidget *widget) { return routeKey.find(widget); }

QWidget *routeScopeOf(const QWidget *widget) { return routeKey.providerOf(widget); }

}

// An empty optional means no route was found, which differs from a route whose key is empty.
std::optional<QString> focusRouteKeyOf(const QWidget *widget)
{
    if (auto route = FocusRoutes::of(widget))
        return route->key;
    return std::nullopt;
}

}

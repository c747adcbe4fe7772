#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

class QWidget;

namespace zel {

// The page a widget belongs to, as focus sees it: the page key of its route and
// whether that route is the current one. The router provides it on each page's host
// widget, which is also the route's focus scope.
struct FocusRoute {
    QString key;
    bool current = true;
    bool operator==(const FocusRoute &) const = default;
};

namespace FocusRoutes {

void provide(QWidget *routeScope, const FocusRoute &route);
std::optional<FocusRoute> of(const QWidget *widget);
// The widget that provides the route (the route's focus scope), or nullptr.
QWidget *routeScopeOf(const QWidget *widget);

}

// The route key of the page around the widget; nothing outside any route.
std::optional<QString> focusRouteKeyOf(const QWidget *widget);

}

Q_DECLARE_METATYPE(zel::FocusRoute)

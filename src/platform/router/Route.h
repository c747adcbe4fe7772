#pragma once

#include "Page.h"
#include "RouteState.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

// Returns the location to go to instead, or nothing to stay.
using RouteRedirect = std::function<std::optional<QString>(const RouteState &)>;
using PageBuilder = std::function<Page(const RouteState &)>;
using ShellBuilder = std::function<ShellFrame *()>;

// One entry of a route table. A route with a shell builder is a shell route: it has no
// path of its own and frames the pages of its children. Top-level paths are absolute
// ("/movie/:id"); a child's path is relative to its parent ("rail", ":key").
struct Route {
    QString path;
    QString name;
    RouteRedirect redirect;
    PageBuilder page;
    ShellBuilder shell;
    QList<Route> children;

    bool isShell() const { return bool(shell); }
};

}

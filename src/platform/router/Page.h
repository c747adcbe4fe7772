#pragma once

#include "RouteState.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace zel {

// What a route shows: a key and a way to build the widget. The router view builds a
// new widget only when the key changes; while it stays the same the page lives on and,
// when it implements RouteAware, is told about the new location.
struct Page {
    QString key;
    std::function<QWidget *()> create;
};

// Implemented by pages that read the query or other parts of the location that may
// change while the page key stays the same.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual void setRouteState(const RouteState &state) = 0;
};

// The frame a shell route keeps around the pages of its children. It survives moves
// between those pages and places each new page it is handed; the router view takes
// the previous page away.
class ShellFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setPage(QWidget *page) = 0;
};

}

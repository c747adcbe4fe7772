#pragma once

#include "Page.h"
#include "Route.h"
#include "RouteMatchList.h"

#include <QObject>

namespace zel {

struct RouterConfig {
    QList<Route> routes;
    // Builds the page shown when a location matches nothing or redirects too often.
    PageBuilder errorPage;
    // How many redirects one navigation may follow; one more is an error.
    int redirectLimit = 5;
    QString initialLocation = QStringLiteral("/");
};

// A small declarative URL router: binds locations to pages through a route table with
// nested shell routes, path and query parameters and per-route redirects. It replaces
// the current location on every navigation and keeps no back stack (the app's history
// service does). Listeners learn of every navigation through changed().
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(RouterConfig config, QObject *parent = nullptr);

    // Resolves the location, follows its redirects and makes the result current.
    void go(const QString &location);

    // The current location as text (after redirects).
    QString location() const;
    const RouteMatchList &matches() const { return m_matches; }
    RouteState state() const { return m_matches.state(); }

    // The page for the current match: the leaf route's page, or the error page.
    Page page() const;

    // Resolution without navigating: the match that go() would make current.
    RouteMatchList resolve(const QString &location) const;

signals:
    void changed();

private:
    std::optional<QString> redirectOf(const RouteMatchList &matches) const;

    RouterConfig m_config;
    RouteMatchList m_matches;
};

}

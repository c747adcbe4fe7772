#pragma once

#include "Route.h"
#include "RouteState.h"

#include <QList>
#include <QUrl>

namespace zel {

// The outcome of resolving a location: the chain of routes it matched, from the
// top-level route (a shell first, when there is one) to the leaf that shows the page;
// or an error when nothing matched or the redirects went round too often.
class RouteMatchList {
public:
    static RouteMatchList match(const QList<Route> &routes, const QUrl &uri);
    static RouteMatchList failure(const QUrl &uri, const QString &error);

    const QUrl &uri() const { return m_uri; }
    bool isError() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QList<const Route *> &routes() const { return m_routes; }
    const Route *leaf() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }
    const Route *shell() const;

    // The route template of the match, e.g. "/explore/rail/:key"; empty on an error.
    QString fullPath() const;

    // The state seen by the route at the given depth of the chain (the leaf by default).
    RouteState state(qsizetype depth = -1) const;

private:
    QString fullPathTo(qsizetype depth) const;

    QUrl m_uri;
    QString m_error;
    QList<const Route *> m_routes;
    QList<int> m_segmentEnds;  // per route: how many path segments are consumed after it
    QStringList m_segments;
    QHash<QString, QString> m_parameters;
};

}

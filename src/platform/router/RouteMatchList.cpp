/*
 * Resolves a URL's path against a route table by depth-first search with backtracking, then
 * derives from the chain found what a route at a given depth sees. The search keeps two lists in
 * step, the routes and the segment count consumed after each, and merges the parameters of the
 * whole chain. The chain points into the given table, so the table must outlive the result.
 */
#include "RouteMatchList.h"

#include "RoutePattern.h"

namespace zel {
namespace {

struct Matcher {
    const QStringList &segments;
    QList<const Route *> routes;
    QList<int> ends;
    QHash<QString, QString> parameters;

    bool matchAny(const QList<Route> &candidates, int from)
    {
        // The first route that leads to a full match wins, so table order matters: ":id" listed
        // before "new" also takes "new".
        for (const Route &route : candidates) {
            if (matchOne(route, from))
                return true;
        }
        return false;
    }

    bool matchOne(const Route &route, int from)
    {
        const auto savedParameters = parameters;
        routes.append(&route);
        if (route.isShell()) {
            // A shell consumes no segments; its children match from the same place.
            ends.append(from);
            if (matchAny(route.children, from))
                return true;
        } else if (const auto match = RoutePattern(route.path).matchPrefix(segments, from)) {
            // For "/explore/rail/7", "/explore" ends at 1, its child "rail" at 2 and that one's
            // child ":key" at 3, which uses up the path.
            const int end = from + match->segmentCount;
            ends.append(end);
            parameters.insert(match->parameters);
            if (end == segments.size() || matchAny(route.children, end))
                return true;
        } else {
            // Keeps both lists the same length, as the undo below removes one entry from each.
            ends.append(from);
        }
        routes.removeLast();
        ends.removeLast();
        parameters = savedParameters;
        return false;
    }
};

}

RouteMatchList RouteMatchList::match(const QList<Route> &routes, const QUrl &uri)
{
    RouteMatchList result;
    result.m_uri = uri;
    // Split while still encoded, so a "%2F" inside a segment does not divide it.
    result.m_segments = RoutePattern::segmentsOf(uri.path(QUrl::FullyEncoded));
    Matcher matcher{result.m_segments, {}, {}, {}};
    if (!matcher.matchAny(routes, 0) || matcher.routes.last()->isShell())
        return failure(uri, QStringLiteral("no routes for location"));
    result.m_routes = matcher.routes;
    result.m_segmentEnds = matcher.ends;
    result.m_parameters = matcher.parameters;
    return result;
}

RouteMatchList RouteMatchList::failure(const QUrl &uri, const QString &error)
{
    RouteMatchList result;
    result.m_uri = uri;
    result.m_error = error;
    return result;
}

const Route *RouteMatchList::shell() const
{
    for (const Route *route : m_routes) {
        if (route->isShell())
            return route;
    }
    return nullptr;
}

QString RouteMatchList::fullPath() const { return fullPathTo(m_routes.size() - 1); }

QString RouteMatchList::fullPathTo(qsizetype depth) const
{
    QString pattern;
    for (const Route *route : m_routes.mid(0, depth + 1)) {
        if (route->isShell())
            continue;
        if (route->path.startsWith(u'/'))
            pattern = route->path;
        else
            pattern += (pattern.endsWith(u'/') ? QString() : QStringLiteral("/")) + route->path;
    }
    return pattern;
}

RouteState RouteMatchList::state(qsizetype depth) const
{
    RouteState state;
    state.uri = m_uri;
    state.error = m_error;
    if (isError())
        return state;
    if (depth < 0 || depth >= m_routes.size())
        depth = m_routes.size() - 1;
    state.name = m_routes[depth]->name;
    state.pathParameters = m_parameters;
    // A parent sees only its own part of the path: "/explore" at depth 0 of the chain for
    // "/explore/rail/7", although the parameters are those of the whole chain.
    const QStringList matched = m_segments.mid(0, m_segmentEnds[depth]);
    state.matchedLocation = u'/' + matched.join(u'/');
    state.fullPath = fullPathTo(depth);
    return state;
}

}

/*
 * Resolves a location by matching it, asking the matched routes for a redirect and starting over
 * with the target until none is given. The outcome, a match or an error, replaces the current one,
 * from which location() and page() answer.
 */
#include "Router.h"

#include "Location.h"

namespace zel {

Router::Router(RouterConfig config, QObject *parent) : QObject(parent), m_config(std::move(config))
{
    m_matches = resolve(m_config.initialLocation);
}

void Router::go(const QString &location)
{
    // Set before the signal, so that listeners already read the new match.
    m_matches = resolve(location);
    emit changed();
}

QString Router::location() const { return locationText(m_matches.uri()); }

Page Router::page() const
{
    const RouteState state = m_matches.state();
    if (m_matches.isError())
        return m_config.errorPage(state);
    // resolve() returns a match without an error only when its leaf has a page builder, so both
    // can be used unchecked.
    return m_matches.leaf()->page(state);
}

RouteMatchList Router::resolve(const QString &location) const
{
    const QUrl requested = parseLocation(location);
    QUrl current = requested;
    for (int redirects = 0;; ++redirects) {
        RouteMatchList matches = RouteMatchList::match(m_config.routes, current);
        if (matches.isError())
            return matches;
        const std::optional<QString> target = redirectOf(matches);
        if (!target) {
            // Checked only after the redirects, so a route without a page may exist just to
            // redirect.
            if (!matches.leaf()->page)
                return RouteMatchList::failure(current, QStringLiteral("no page for location"));
            return matches;
        }
        // With a limit of 5 the sixth redirect fails, and the error carries the location first
        // asked for, not the last one reached.
        if (redirects == m_config.redirectLimit)
            return RouteMatchList::failure(requested, QStringLiteral("too many redirects"));
        current = parseLocation(*target);
    }
}

std::optional<QString> Router::redirectOf(const RouteMatchList &matches) const
{
    // Parents decide before their children; a redirect to where we already are is none.
    const QString here = locationText(matches.uri());
    for (qsizetype depth = 0; depth < matches.routes().size(); ++depth) {
        const Route *route = matches.routes()[depth];
        if (!route->redirect)
            continue;
        const std::optional<QString> target = route->redirect(matches.state(depth));
        if (target && locationText(parseLocation(*target)) != here)
            return target;
    }
    return std::nullopt;
}

}

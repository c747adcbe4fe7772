/*
 * Turns the requests of pages into calls on a history and its attached router, and works out
 * related locations from their paths. Replacing goes through appReplace, which appBack and
 * goOrReplace also use; without an attached router the verbs navigate nowhere.
 */
#include "NavigationVerbs.h"

#include "platform/router/Location.h"
#include "platform/router/RoutePattern.h"
#include "platform/router/Router.h"

#include <QUrl>

namespace zel {

void appBack(const QString &fallback, HistoryService &history)
{
    if (history.canGoBack())
        history.back();
    else
        appReplace(fallback, history);
}

void appReplace(const QString &location, HistoryService &history)
{
    if (Router *router = history.router()) {
        // The announcement has to come before the move, because the history reads it when the
        // router reports the new location.
        history.replaceNext();
        router->go(location);
    }
}

void goOrReplace(const QString &location, HistoryService &history)
{
    if (isStandaloneRoute(location))
        appReplace(location, history);
    else if (Router *router = history.router())
        router->go(location);
}

void leaveForm(const QString &location, HistoryService &history)
{
    if (Router *router = history.router())
        history.leaveFormWithRouter(*router, location);
}

bool isStandaloneRoute(const QString &location)
{
    static const QStringList standalone{
        QStringLiteral("/auth/edit"), QStringLiteral("/profile"),         QStringLiteral("/profiles"),
        QStringLiteral("/settings"),  QStringLiteral("/devices"),         QStringLiteral("/downloads"),
        QStringLiteral("/onboarding"), QStringLiteral("/login"),          QStringLiteral("/register"),
        QStringLiteral("/forgot-password"), QStringLiteral("/reset-password"),
    };
    const QString path = parseLocation(location).path();
    return std::any_of(standalone.cbegin(), standalone.cend(), [&](const QString &entry) {
        // The added slash keeps the match to whole segments: "/settings/audio" lies below
        // "/settings", but "/settingsx" does not.
        return path == entry || path.startsWith(entry + u'/');
    });
}

std::optional<QString> parentLocationOf(const QString &location)
{
    const QStringList segments = RoutePattern::segmentsOf(parseLocation(location).path());
    if (segments.isEmpty())
        return std::nullopt;
    // "/explore/new" leads up to "/explore", while "/explore" itself has a single segment and
    // leads to "/".
    if (segments.size() > 1) {
        const QString first = u'/' + segments.first();
        if (first == QLatin1String("/explore") || first == QLatin1String("/library"))
            return first;
    }
    return QStringLiteral("/");
}

QString locationWithFrom(const QString &path, const QString &from)
{
    // Encoding keeps a "?" or "&" inside the origin from being read as part of this query; the
    // path must not bring a query of its own.
    return path + QStringLiteral("?from=") + QString::fromLatin1(QUrl::toPercentEncoding(from));
}

}

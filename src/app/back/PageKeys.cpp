/*
 * Filters the overlay's entries out of a location's query and turns the rest into the text used as
 * page key.
 */
#include "PageKeys.h"

#include "platform/router/Location.h"

namespace zel {

QUrl withoutOverlayParameters(const QUrl &uri)
{
    static const QStringList overlayParameters{QStringLiteral("player"), QStringLiteral("kind"), QStringLiteral("t")};
    QueryItems kept = queryItems(uri);
    // "?player=9&tab=cast&t=30" becomes "?tab=cast"; repeated entries go as well.
    kept.removeIf([](const auto &item) { return overlayParameters.contains(item.first); });
    QUrl result = withQuery(uri, kept);
    // QUrl tells an empty fragment from none: a null string removes the trailing "#", so "/a#" and
    // "/a" share a key.
    if (result.fragment().isEmpty())
        result.setFragment(QString());
    return result;
}

QString uriPageKey(const RouteState &state) { return locationText(withoutOverlayParameters(state.uri)); }

}

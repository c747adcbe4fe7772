/*
 * Answers questions about a resolved location from its stored URL and match.
 */
#include "RouteState.h"

#include "Location.h"

namespace zel {

QString RouteState::location() const { return locationText(uri); }

QString RouteState::path() const { return uri.path(); }

std::optional<QString> RouteState::queryParameter(const QString &name) const { return zel::queryParameter(uri, name); }

QString RouteState::pageKey() const
{
    // Matched paths begin with "/", so the "!" keeps error keys apart from them.
    return error.isEmpty() ? matchedLocation : QStringLiteral("!error:") + location();
}

}

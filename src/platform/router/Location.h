#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// Query parameters in their order of appearance, decoded as HTML forms encode them
// ("+" is a space).
using QueryItems = QList<QPair<QString, QString>>;

// Parses an in-app location such as "/explore?tab=series#top".
QUrl parseLocation(const QString &location);

// The text form of a location: path, query and fragment, percent-encoded.
QString locationText(const QUrl &uri);

QueryItems queryItems(const QUrl &uri);

// The value of a query parameter; when it occurs more than once, the last one.
std::optional<QString> queryParameter(const QUrl &uri, const QString &name);

// Encodes parameters for a query: unreserved characters stay, a space becomes "+",
// everything else is percent-encoded (so "/" in a value reads "%2F").
QString encodeQuery(const QueryItems &items);

// The location with its query replaced by the given parameters; no parameters means
// no query at all.
QUrl withQuery(const QUrl &uri, const QueryItems &items);

}

#pragma once

#include <QString>
#include <QUrl>

namespace zel {

// An id placed into a URL path as exactly one segment: "/", "?", "#", "%" and every
// other reserved character are percent-encoded, so an id can never change the route.
inline QString pathSegment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// A query value encoded for one parameter ("&", "=", "+" and "#" included).
inline QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}

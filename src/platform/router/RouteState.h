#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// What a route's redirect and page builder know about the location being resolved.
struct RouteState {
    QUrl uri;                                // the whole location
    QString name;                            // name of the matched route; empty on the error page
    QString fullPath;                        // pattern of the matched route chain, e.g. "/movie/:id"
    QString matchedLocation;                 // the path that chain matched, e.g. "/movie/7"
    QHash<QString, QString> pathParameters;  // decoded values of the pattern's parameters
    QString error;                           // why nothing could be shown; set on the error page only

    QString location() const;
    QString path() const;
    QString pathParameter(const QString &name) const { return pathParameters.value(name); }
    std::optional<QString> queryParameter(const QString &name) const;

    // The router's own page key: one page per matched path, whatever the query says.
    QString pageKey() const;
};

}

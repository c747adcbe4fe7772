#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

// A route path such as "/profiles/:id/edit": literal segments and ":name" parameters.
class RoutePattern {
public:
    explicit RoutePattern(const QString &path);

    struct Match {
        int segmentCount = 0;
        QHash<QString, QString> parameters;
    };

    // Matches the pattern against the location's path segments (percent-encoded) from
    // the given index on; the pattern must consume whole segments.
    std::optional<Match> matchPrefix(const QStringList &segments, int from) const;

    static QStringList segmentsOf(const QString &path);

private:
    QStringList m_segments;
};

}

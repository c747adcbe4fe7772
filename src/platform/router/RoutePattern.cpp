/*
 * Splits paths at slashes, dropping empty parts, and matches a pattern against a run of segments.
 * Segments left over are for the caller: "/movie/:id" on "movie", "7", "cast" gives a count of 2
 * and the id "7".
 */
#include "RoutePattern.h"

#include <QUrl>

namespace zel {

RoutePattern::RoutePattern(const QString &path) : m_segments(segmentsOf(path)) {}

QStringList RoutePattern::segmentsOf(const QString &path) { return path.split(u'/', Qt::SkipEmptyParts); }

std::optional<RoutePattern::Match> RoutePattern::matchPrefix(const QStringList &segments, int from) const
{
    if (from + m_segments.size() > segments.size())
        return std::nullopt;
    Match match;
    match.segmentCount = int(m_segments.size());
    for (int i = 0; i < m_segments.size(); ++i) {
        const QString &pattern = m_segments[i];
        const QString &segment = segments[from + i];
        if (pattern.startsWith(u':')) {
            // Only parameter values are decoded; literals are compared with the encoded segment as
            // they stand.
            const QString value = QUrl::fromPercentEncoding(segment.toUtf8());
            if (value.isEmpty())
                return std::nullopt;
            match.parameters.insert(pattern.mid(1), value);
        } else if (pattern != segment) {
            return std::nullopt;
        }
    }
    return match;
}

}

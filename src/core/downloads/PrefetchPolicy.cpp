/*
 * Picks episodes by walking the ordered series list forward from the finished one until enough are
 * found or the list ends.
 */
#include "PrefetchPolicy.h"

#include <QSet>

namespace zel {

QStringList LocalHeuristicPolicy::episodesToPrefetch(const PrefetchContext &context) const
{
    if (!context.allowed || context.count <= 0 || context.freeBytes <= 0)
        return {};
    const qsizetype at = context.seriesEpisodeIds.indexOf(context.finished.id());
    if (at < 0 || at == context.seriesEpisodeIds.size() - 1)
        return {};
    // The status is not looked at, so a queued or failed download also keeps its episode from
    // being picked.
    QSet<QString> downloaded;
    for (const DownloadItem &download : context.downloads)
        downloaded.insert(download.id);
    QStringList picked;
    // With e1 to e5 in order, e1 finished, e2 downloaded and a count of 2, the result is e3 and
    // e4.
    for (qsizetype i = at + 1; i < context.seriesEpisodeIds.size() && picked.size() < context.count; ++i) {
        if (!downloaded.contains(context.seriesEpisodeIds[i]))
            picked << context.seriesEpisodeIds[i];
    }
    return picked;
}

}

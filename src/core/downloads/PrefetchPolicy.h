#pragma once

#include "DownloadItem.h"
#include "core/models/MediaItem.h"

#include <QList>
#include <QStringList>

namespace zel {

// What the playback engine knows after an episode finished.
struct PrefetchContext {
    MediaItem finished;
    QList<DownloadItem> downloads;
    QStringList seriesEpisodeIds; // in order
    bool allowed = false;
    int count = 0;
    qint64 freeBytes = 0;
};

class PrefetchPolicy {
public:
    virtual ~PrefetchPolicy() = default;
    virtual QStringList episodesToPrefetch(const PrefetchContext &context) const = 0;
};

// The next episodes after the finished one that are not downloaded yet, up to count.
class LocalHeuristicPolicy final : public PrefetchPolicy {
public:
    QStringList episodesToPrefetch(const PrefetchContext &context) const override;
};

}

#pragma once

#include "core/data/DemoCatalog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace zel::test {

// The value under a key that must be there. The catalogue's values have no default
// constructor, so QHash's operator[] and value() do not apply.
template<typename Value>
const Value &valueAt(const QHash<QString, Value> &hash, const QString &key)
{
    const auto it = hash.constFind(key);
    if (it == hash.cend())
        qFatal("no entry \"%s\"", qPrintable(key));
    return *it;
}

// An item of the built-in catalogue by id.
inline const MediaItem &demoItem(const QString &id) { return valueAt(demoCatalogById(), id); }

// A built-in item that plays, with its media.
struct DemoPlayable {
    QString id;
    QString title;
    MediaSource source;
};

// Every built-in item that plays, once each: the catalogue, then what only the home feed
// holds (slides, history), then the episodes of the series, then the podcasts' older
// episodes (the newest plays its podcast's own sample).
inline QList<DemoPlayable> demoPlayables()
{
    QList<MediaItem> items = allCatalogItems() + demoHomeFeed().featured() + demoHomeFeed().trending();
    for (const HistoryEntry &entry : demoHomeFeed().history())
        items.append(entry.item());
    QList<DemoPlayable> playables;
    QSet<QString> seen;
    for (const MediaItem &item : items) {
        if (item.source() && !seen.contains(item.id())) {
            seen.insert(item.id());
            playables.append({item.id(), item.title(), *item.source()});
        }
    }
    for (const SeriesDetail &series : demoSeriesDetails()) {
        for (const Season &season : series.seasons()) {
            for (const Episode &episode : season.episodes())
                playables.append({episode.id(), episode.title(), episode.source()});
        }
    }
    for (const MediaItem &podcast : allCatalogItems()) {
        for (const MediaItem &episode : samplePodcastEpisodes(podcast.id()).mid(1))
            playables.append({episode.id(), episode.title(), *episode.source()});
    }
    return playables;
}

}

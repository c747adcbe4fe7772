#pragma once

#include "DownloadSources.h"

#include <QCoroTask>
#include <QList>
#include <functional>

namespace zel {

class DownloadStore;
class MediaItem;
class PlaybackManifestSource;
class SettingsService;

// Series fields of a single download.
struct EpisodeFields {
    std::optional<QString> seriesId;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
};

// Shows a resolving placeholder at once, resolves the source and enqueues it (an empty
// address fails the item in the store). True when an address was found and the store
// took the download.
QCoro::Task<bool> resolveAndEnqueueDownload(DownloadStore &store, MediaItem item, StreamQuality wanted,
                                            PlaybackManifestSource *manifests, const SettingsService &settings,
                                            EpisodeFields episode = {}, std::function<void()> onVisible = {});

using DownloadItemBuilder = std::function<DownloadItem(const MediaItem &item, qint64 expectedBytes)>;

// Placeholders for all, then one batch of those that resolved; the others are dropped.
// Answers how many were handed to the store.
QCoro::Task<int> resolveAndEnqueueBatch(DownloadStore &store, QList<MediaItem> items, std::optional<QString> batchKey,
                                        DownloadItemBuilder build, StreamQuality wanted,
                                        PlaybackManifestSource *manifests, const SettingsService &settings,
                                        std::function<void()> onVisible = {});

// What the card download needs besides the store: the members of an album or a show
// (from the detail repository), whether a user is signed in, and the premium check.
struct QuickDownloadSources {
    // An album's tracks; a failure gives no members.
    std::function<QCoro::Task<QList<MediaItem>>(QString albumId)> albumTracks;
    // A show's title and episodes; a failure gives none.
    struct Show {
        QString title;
        QList<MediaItem> episodes;
    };
    std::function<QCoro::Task<std::optional<Show>>(QString showId)> show;
    std::function<bool()> isSignedIn;
    std::function<bool(const MediaItem &)> premiumAllowed;
};

// The process's sources: empty functions until start-up wires them.
const QuickDownloadSources &appQuickDownloadSources();
void setAppQuickDownloadSources(QuickDownloadSources sources);

// The download action of media cards: one item, or a whole album or show (members are
// kept only while a user is signed in, premium ones only when the premium check passes).
// Answers the number of downloads handed to the store.
QCoro::Task<int> quickDownload(DownloadStore &store, MediaItem item, std::function<void()> onStart,
                               PlaybackManifestSource *manifests, const SettingsService &settings,
                               QuickDownloadSources sources);

}

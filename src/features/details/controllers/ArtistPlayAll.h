#pragma once

#include "core/models/MediaItem.h"
#include "features/details/data/ArtistCatalogPage.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class DetailRepository;
class PlaybackController;
struct Profile;

// The artist page's play-all: page 1 of the artist's tracks (most popular first) starts
// playing, then pages 2 to 5 are appended to the queue in the background while the user
// keeps listening to that queue. Every page is filtered for the active profile first.
class ArtistPlayAll {
public:
    static constexpr int kPageSize = 24;
    static constexpr int kMaxPages = 5;
    // Starts the queue through the page's profile gate.
    using Play = std::function<void(const QList<MediaItem> &queue, bool shuffle)>;
    using ProfileResolver = std::function<QCoro::Task<std::optional<Profile>>()>;

    // The resolver defaults to the process's active profile.
    ArtistPlayAll(const DetailRepository &repository, PlaybackController &playback, Play play,
                  ProfileResolver resolveProfile = {});

    bool isBusy() const { return m_busy; }

    // Plays the first page (the top songs when it is empty or fails); without shuffle,
    // then appends the remaining pages. Does nothing while already starting.
    QCoro::Task<void> playAll(QString artistId, QList<MediaItem> topSongs, bool shuffle = false);

private:
    QCoro::Task<std::optional<ArtistCatalogPage>> fetchPage(QString artistId, int page);
    QCoro::Task<void> appendRemainingPages(QString artistId, int lastPage, QList<MediaItem> queued);

    const DetailRepository &m_repository;
    QPointer<PlaybackController> m_playback;
    Play m_play;
    ProfileResolver m_resolveProfile;
    bool m_busy = false;
    // Background appends that resume after the page is gone must not touch it.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

}

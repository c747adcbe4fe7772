#pragma once

#include "core/widgets/sheets/SheetOpeners.h"

#include <QWidget>
#include <memory>

namespace zel {

class AlbumDetailController;
class DetailActionBar;
class DetailAsyncView;
class DetailRepository;
class FavoritesService;
class MediaItem;

// The album page ("/album/:id"): the audio hero with meta line and actions, the
// tracklist with per-track and whole-album downloads, the artist and the audio rails.
class AlbumDetailScreen : public QWidget {
    Q_OBJECT
public:
    AlbumDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent = nullptr);
    ~AlbumDetailScreen() override;

    AlbumDetailController *controller() const { return m_controller.get(); }
    bool isLiked() const { return m_liked; }

    // "Add to playlist" opens through this (the library owns the sheet); a page not
    // given it offers the entry to no effect.
    void setAddToPlaylist(MediaSheetOpener open) { m_addToPlaylist = std::move(open); }

private:
    QWidget *buildContent();
    void playAll(bool shuffle = false, int startIndex = 0);
    void downloadTrack(const MediaItem &track, bool forceMethodChoice);
    void downloadAllTracks();
    void toggleSaved();
    void setLiked(bool liked);
    void refreshLiked();

    std::unique_ptr<AlbumDetailController> m_controller;
    std::unique_ptr<FavoritesService> m_favorites;
    MediaSheetOpener m_addToPlaylist;
    DetailAsyncView *m_view;
    DetailActionBar *m_bar = nullptr;
    bool m_liked = false;
};

}

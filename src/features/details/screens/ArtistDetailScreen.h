#pragma once

#include "core/widgets/sheets/SheetOpeners.h"

#include <QWidget>
#include <memory>

namespace zel {

class ArtistDetailController;
class ArtistPlayAll;
class DetailActionBar;
class DetailAsyncView;
class DetailRepository;
class FavoritesService;

// The artist page ("/artist/:id"): the round portrait, play-all with background queue
// filling, follow and share, popular tracks, the catalogue, facts, genres, biography,
// aliases and related artists.
class ArtistDetailScreen : public QWidget {
    Q_OBJECT
public:
    ArtistDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent = nullptr);
    ~ArtistDetailScreen() override;

    ArtistDetailController *controller() const { return m_controller.get(); }
    bool isFollowing() const { return m_following; }

    // "Add to playlist" opens through this (the library owns the sheet); a page not
    // given it offers the entry to no effect.
    void setAddToPlaylist(MediaSheetOpener open) { m_addToPlaylist = std::move(open); }

private:
    QWidget *buildContent();
    void playAll(bool shuffle);
    void playTop(int index);
    void toggleFollow();
    void refreshFollowing();

    const DetailRepository &m_repository;
    std::unique_ptr<ArtistDetailController> m_controller;
    std::unique_ptr<FavoritesService> m_favorites;
    std::unique_ptr<ArtistPlayAll> m_playAll;
    MediaSheetOpener m_addToPlaylist;
    DetailAsyncView *m_view;
    DetailActionBar *m_bar = nullptr;
    bool m_following = false;
};

}

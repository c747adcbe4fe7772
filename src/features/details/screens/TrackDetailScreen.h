#pragma once

#include "core/widgets/sheets/SheetOpeners.h"

#include <QWidget>
#include <memory>

namespace zel {

class DetailActionBar;
class DetailAsyncView;
class DetailRepository;
class FavoritesService;
class TrackDetailController;
struct DetailMenuEntry;

// The track page ("/track/:id"): one song with its lyrics (for the built-in samples),
// its album and artist, and the audio rails.
class TrackDetailScreen : public QWidget {
    Q_OBJECT
public:
    TrackDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent = nullptr);
    ~TrackDetailScreen() override;

    TrackDetailController *controller() const { return m_controller.get(); }

    // "Add to playlist" opens through this (the library owns the sheet); a page not
    // given it offers the entry to no effect.
    void setAddToPlaylist(MediaSheetOpener open) { m_addToPlaylist = std::move(open); }

private:
    QWidget *buildContent();
    bool playable() const;
    void play();
    void shuffle();
    void download(bool forceMethodChoice);
    void toggleSaved();
    void setLiked(bool liked);
    QString likeKey() const;
    QList<DetailMenuEntry> menuEntries();

    std::unique_ptr<TrackDetailController> m_controller;
    std::unique_ptr<FavoritesService> m_favorites;
    MediaSheetOpener m_addToPlaylist;
    DetailAsyncView *m_view;
    DetailActionBar *m_bar = nullptr;
    bool m_liked = false;
};

}

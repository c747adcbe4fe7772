#pragma once

#include <QWidget>
#include <memory>

namespace zel {

class DetailActionBar;
class DetailAsyncView;
class DetailRepository;
class FavoritesService;
class MediaItem;
class PodcastDetailController;

// The podcast page ("/podcast/:id"): the show, its episodes and similar podcasts, with
// play, like, download, add to queue and share.
class PodcastDetailScreen : public QWidget {
    Q_OBJECT
public:
    PodcastDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent = nullptr);
    ~PodcastDetailScreen() override;

    PodcastDetailController *controller() const { return m_controller.get(); }

private:
    QWidget *buildContent();
    void downloadItem(const MediaItem &item, bool forceMethodChoice);
    void toggleSaved();
    void setLiked(bool liked);

    std::unique_ptr<PodcastDetailController> m_controller;
    std::unique_ptr<FavoritesService> m_favorites;
    DetailAsyncView *m_view = nullptr;
    DetailActionBar *m_bar = nullptr;
    bool m_liked = false;
};

}

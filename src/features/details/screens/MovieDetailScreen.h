#pragma once

#include "VideoDetailPage.h"

#include <chrono>
#include <memory>
#include <optional>

namespace zel {

class DetailRepository;
class MovieDetailController;
struct WatchHistoryEntry;

// The movie page ("/movie/:id"): the poster hero, resume from the watch history, the
// synopsis, the trailer, My List, download, share and related titles.
class MovieDetailScreen : public VideoDetailPage {
    Q_OBJECT
public:
    MovieDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe = nullptr,
                      QWidget *parent = nullptr);
    ~MovieDetailScreen() override;

    MovieDetailController *controller() const { return m_controller.get(); }

private:
    std::optional<MediaItem> loadedTitle() const override;
    QWidget *buildContent() override;
    bool playable() const;
    std::optional<WatchHistoryEntry> resumableEntry() const;
    void play(bool forceMethodChoice = false, bool fromStart = false);
    void download(bool forceMethodChoice);

    std::unique_ptr<MovieDetailController> m_controller;
};

}

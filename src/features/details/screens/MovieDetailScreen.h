#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

namespace zel {

class DetailActionBar;
class DetailAsyncView;
class DetailRepository;
class MovieDetailController;
class ResumeProbe;
class WatchlistService;
struct WatchHistoryEntry;

// The movie page ("/movie/:id"): the poster hero, resume from the watch history, the
// synopsis, the trailer, My List, download, share and related titles.
class MovieDetailScreen : public QWidget {
    Q_OBJECT
public:
    MovieDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe = nullptr,
                      QWidget *parent = nullptr);
    ~MovieDetailScreen() override;

    MovieDetailController *controller() const { return m_controller.get(); }
    bool isInWatchlist() const { return m_inWatchlist; }

private:
    QWidget *buildContent();
    bool playable() const;
    std::optional<WatchHistoryEntry> resumableEntry() const;
    void play(bool forceMethodChoice = false, bool fromStart = false);
    void download(bool forceMethodChoice);
    void toggleWatchlist();
    void refreshWatchlist();

    std::unique_ptr<MovieDetailController> m_controller;
    std::unique_ptr<ResumeProbe> m_ownProbe;
    ResumeProbe *m_probe;
    std::unique_ptr<WatchlistService> m_watchlist;
    DetailAsyncView *m_view;
    bool m_inWatchlist = false;
};

}

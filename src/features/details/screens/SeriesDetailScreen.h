#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

namespace zel {

class DetailAsyncView;
class DetailRepository;
class Episode;
class ResumeProbe;
class SeriesDetailController;
class WatchlistService;
struct SeriesPlayRequest;

// The series page ("/series/:id"): the poster hero, resume on the first resumable
// episode, seasons and episodes with downloads, the trailer, My List and related titles.
class SeriesDetailScreen : public QWidget {
    Q_OBJECT
public:
    SeriesDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe = nullptr,
                       QWidget *parent = nullptr);
    ~SeriesDetailScreen() override;

    SeriesDetailController *controller() const { return m_controller.get(); }
    // The primary action's label: "Resume" when an episode can be resumed, else
    // "Play from start".
    QString primaryLabel() const;

private:
    QWidget *buildContent();
    void playPrimary(bool forceMethodChoice = false);
    void playEpisode(const Episode &episode, bool forceMethodChoice = false);
    void gate(const std::optional<SeriesPlayRequest> &request, bool forceMethodChoice,
              std::optional<std::chrono::microseconds> startAt);
    void downloadEpisode(const Episode &episode, bool forceMethodChoice);
    void toggleWatchlist();
    void refreshWatchlist();

    std::unique_ptr<SeriesDetailController> m_controller;
    std::unique_ptr<ResumeProbe> m_ownProbe;
    ResumeProbe *m_probe;
    std::unique_ptr<WatchlistService> m_watchlist;
    DetailAsyncView *m_view;
    bool m_inWatchlist = false;
};

}

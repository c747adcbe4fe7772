#pragma once

#include "features/details/widgets/DetailActionBar.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class DetailAsyncView;
class DetailControllerBase;
class MediaItem;
class ResumeProbe;
class WatchlistService;

// What the movie and series pages share: the resume probe their labels follow, the
// title's place in My List, and the async view of their controller.
class VideoDetailPage : public QWidget {
    Q_OBJECT
public:
    ~VideoDetailPage() override;

    bool isInWatchlist() const { return m_inWatchlist; }

protected:
    // Uses the given probe, or one of its own.
    VideoDetailPage(const QString &id, ResumeProbe *probe, QWidget *parent);

    // Shows the controller (the poster skeleton with that many rows while it loads),
    // rebuilt on every change of the watch history, reads My List and starts the load.
    // Called once the subclass has its controller.
    void start(DetailControllerBase &controller, int skeletonRows, std::function<std::optional<MediaItem>()> seed);

    // The loaded movie or series.
    virtual std::optional<MediaItem> loadedTitle() const = 0;
    virtual QWidget *buildContent() = 0;

    // The save button and the menu's My List entry, "Play trailer" and "Share".
    void addWatchlistActions(DetailActionBar::Options &bar, const MediaItem &title, const QString &sharePath);
    void toggleWatchlist();

    const QString &titleId() const { return m_id; }
    ResumeProbe *probe() const { return m_probe; }
    DetailAsyncView *view() const { return m_view; }

private:
    void refreshWatchlist();

    QString m_id;
    std::unique_ptr<ResumeProbe> m_ownProbe;
    ResumeProbe *m_probe = nullptr;
    std::unique_ptr<WatchlistService> m_watchlist;
    DetailAsyncView *m_view = nullptr;
    bool m_inWatchlist = false;
};

}

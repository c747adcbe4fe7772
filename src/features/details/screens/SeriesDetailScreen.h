#pragma once

#include "VideoDetailPage.h"

#include <chrono>
#include <memory>
#include <optional>

namespace zel {

class DetailRepository;
class Episode;
class SeriesDetailController;
struct SeriesPlayRequest;

// The series page ("/series/:id"): the poster hero, resume on the first resumable
// episode, seasons and episodes with downloads, the trailer, My List and related titles.
class SeriesDetailScreen : public VideoDetailPage {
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
    std::optional<MediaItem> loadedTitle() const override;
    QWidget *buildContent() override;
    void playPrimary(bool forceMethodChoice = false);
    void playEpisode(const Episode &episode, bool forceMethodChoice = false);
    void gate(const std::optional<SeriesPlayRequest> &request, bool forceMethodChoice,
              std::optional<std::chrono::microseconds> startAt);
    void downloadEpisode(const Episode &episode, bool forceMethodChoice);

    std::unique_ptr<SeriesDetailController> m_controller;
};

}

#pragma once

#include "DetailControllerBase.h"
#include "core/models/Episode.h"
#include "core/models/MediaItem.h"
#include "core/models/Season.h"

#include <QList>
#include <functional>

namespace zel {

class DetailRepository;
struct SeriesBundle;

// One season's playable episodes and where to start.
struct SeriesPlayRequest {
    QList<MediaItem> queue;
    qsizetype startIndex = 0;
};

// An episode the viewer can resume, with its season's number.
struct ResumableEpisode {
    Episode episode;
    int seasonNumber = 0;
};

// The series page: the series and its seasons (registered with the player so their
// episodes can be located), the selected season's episodes, then related videos.
class SeriesDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    using EpisodePredicate = std::function<bool(const QString &episodeId)>;

    SeriesDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &series() const { return m_series; }
    const QList<Season> &seasons() const { return m_seasons; }
    const QList<MediaItem> &related() const { return m_related; }
    qsizetype selectedSeasonIndex() const { return m_selectedSeasonIndex; }
    const QList<Episode> &visibleEpisodes() const { return m_visibleEpisodes; }

    // Clamped to the seasons there are.
    void selectSeason(qsizetype index);
    // Season 1 from its first episode that is not completed (0 when all are).
    std::optional<SeriesPlayRequest> playFromStartRequest(const EpisodePredicate &isCompleted);
    // The episode's season from the episode; selects that season.
    std::optional<SeriesPlayRequest> playRequestForEpisode(const Episode &episode);
    std::optional<ResumableEpisode> firstResumable(const EpisodePredicate &isResumable) const;
    // The season's episodes as playable items, with the series' artwork and premium flag.
    QList<MediaItem> seasonPlayQueue(qsizetype seasonIndex) const;

protected:
    bool primeFromCache() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    std::optional<MediaItem> mainItem() const override { return m_series; }

private:
    void apply(const SeriesBundle &bundle);
    void project();

    QString m_id;
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_series;
    QList<Season> m_seasons;
    QList<MediaItem> m_related;
    qsizetype m_selectedSeasonIndex = 0;
    QList<Episode> m_visibleEpisodes;
};

}

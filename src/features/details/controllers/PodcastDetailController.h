/*
 * Holds the state of one podcast page, whose three parts come from one bundle. The base class
 * drives the overrides; primeFromDownload is not overridden, so its default reports no download.
 */
#pragma once

#include "DetailControllerBase.h"
#include "core/models/MediaItem.h"

#include <QList>

namespace zel {

class DetailRepository;
struct PodcastBundle;

// The podcast page: the podcast, its episodes and related podcasts.
class PodcastDetailController final : public DetailControllerBase {
    Q_OBJECT
public:
    PodcastDetailController(QString id, const DetailRepository &repository, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    std::optional<MediaItem> seed() const;
    const std::optional<MediaItem> &podcast() const { return m_podcast; }
    const QList<MediaItem> &relatedPodcasts() const { return m_relatedPodcasts; }
    const QList<MediaItem> &episodes() const { return m_episodes; }

protected:
    bool primeFromCache() override;
    QCoro::Task<void> loadInternal(LoadTicket ticket) override;
    std::optional<MediaItem> mainItem() const override { return m_podcast; }

private:
    // Replaces all three parts at once, without notifying; callers check the ticket first when
    // they come from an await.
    void apply(const PodcastBundle &bundle);

    QString m_id;
    // Not owned, so it must live longer than the controller and its loads.
    const DetailRepository &m_repository;
    std::optional<MediaItem> m_podcast;
    QList<MediaItem> m_relatedPodcasts;
    QList<MediaItem> m_episodes;
};

}

#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

namespace zel {

class PlaybackController;

// Keeps a song radio going with the service's related songs: when a song plays with
// the radio on and at most two items are left, the songs related to it are fetched and
// the best of them (the radio picks) appended. Each song seeds once in a row; changes
// that arrive while a fetch runs are ignored; a failed fetch appends nothing.
class RelatedQueueCoordinator final : public QObject {
    Q_OBJECT
public:
    // The related-items service: items related to an id, at most `limit`, by strategy.
    using RelatedFetch = std::function<QCoro::Task<QList<MediaItem>>(QString itemId, int limit, QString strategy)>;

    RelatedQueueCoordinator(PlaybackController &controller, RelatedFetch fetch, QObject *parent = nullptr);

    // Listens to the controller; a second call does nothing.
    void attach();

private:
    void onControllerChanged();
    QCoro::Task<void> topUp(MediaItem seed);

    PlaybackController &m_controller;
    RelatedFetch m_fetch;
    bool m_attached = false;
    bool m_busy = false;
    std::optional<QString> m_lastSeed;
};

}

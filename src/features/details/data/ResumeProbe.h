#pragma once

#include "base/ChangeNotifier.h"
#include "core/history/WatchHistoryEntry.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

namespace zel {

class PlaybackController;

// The active profile's watch history by media id, for the movie and series pages. It
// reloads when playback moves to another item (not on position changes).
class ResumeProbe final : public ChangeNotifier {
    Q_OBJECT
public:
    // Listens to the process's player unless another is given; starts a refresh.
    explicit ResumeProbe(PlaybackController *playback = nullptr, QObject *parent = nullptr);
    ~ResumeProbe() override;

    // Reloads the entries of the active profile; a failed load leaves none. Notifies
    // unless disposed.
    QCoro::Task<void> refresh();
    std::optional<WatchHistoryEntry> entryFor(const QString &mediaId) const;
    bool isResumable(const QString &mediaId) const;
    bool isCompleted(const QString &mediaId) const;
    void dispose();

private:
    void onPlaybackChanged();

    QPointer<PlaybackController> m_playback;
    QHash<QString, WatchHistoryEntry> m_entries;
    std::optional<QString> m_lastItemId;
    bool m_disposed = false;
};

}

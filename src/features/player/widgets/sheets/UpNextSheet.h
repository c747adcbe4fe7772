#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zel {

class PlaybackController;

struct UpNextSheetTokens {
    static constexpr qreal emptyAlpha = 0.54;
    static constexpr int emptyPadding = 24;
    static constexpr qreal emptyTextSize = 15;
};

// The queue after the current item. Rows play their item through the profile gate and
// can be removed; the list follows the player, so removing the last row turns it into
// "Queue is empty." with the sheet still open.
class UpNextSheet : public QWidget {
    Q_OBJECT
public:
    explicit UpNextSheet(PlaybackController &playback, QWidget *parent = nullptr);

    static void show(QWidget *context, PlaybackController &playback);
    // Plays the item when the active profile may; a blocked or unverified verdict shows
    // a toast and leaves the queue and the sheet as they are.
    static QCoro::Task<void> playFromQueue(QPointer<QWidget> context, PlaybackController &playback, MediaItem item);

private:
    void rebuild();

    PlaybackController &m_playback;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
};

}

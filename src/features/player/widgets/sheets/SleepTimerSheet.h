#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

class QWidget;

namespace zel {

class PlaybackController;

// The sleep timer's choices, Off first, then 15, 30, 45 and 60 minutes. The checked one
// is the armed length (not the time left): Off while no timer runs.
struct SleepTimerSheet {
    using Choice = std::optional<std::chrono::minutes>;

    static QList<Choice> choices();
    static QString labelOf(const Choice &choice);
    static Choice checkedChoice(const PlaybackController &playback);
    // Off cancels the timer, a length arms it; the sheet closes with the choice.
    static void show(QWidget *context, PlaybackController &playback);
};

}

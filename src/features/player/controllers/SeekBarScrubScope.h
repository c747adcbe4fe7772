#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QWidget;

namespace zel {

// Brackets the seek bars' drags inside a player: start and end of every drag (also one
// ended by the bar going away), and the media's duration, which sets the keys' step.
// It belongs to a widget; bars below that widget find it with of().
class SeekBarScrubScope : public QObject {
    Q_OBJECT
public:
    SeekBarScrubScope(QWidget *owner, std::function<void()> onScrubStart, std::function<void()> onScrubEnd,
                      std::function<std::chrono::microseconds()> durationOf);

    void scrubStarted() const { m_onScrubStart(); }
    void scrubEnded() const { m_onScrubEnd(); }
    std::chrono::microseconds duration() const { return m_durationOf(); }

    // The nearest scope above the widget, or none.
    static SeekBarScrubScope *of(const QWidget *widget);

private:
    std::function<void()> m_onScrubStart;
    std::function<void()> m_onScrubEnd;
    std::function<std::chrono::microseconds()> m_durationOf;
};

}

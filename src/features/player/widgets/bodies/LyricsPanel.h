#pragma once

#include "core/models/LyricLine.h"

#include <QList>
#include <QScrollArea>
#include <chrono>
#include <functional>

namespace zel {

class MediaFocusable;

struct LyricsPanelTokens {
    static constexpr int rowHeight = 40;
    static constexpr qreal rowRadius = 8;
    static constexpr qreal activeSize = 18;
    static constexpr qreal otherSize = 15;
    static constexpr qreal otherAlpha = 0.38;
};

// The line being sung: the last line that has started, -1 before the first.
int lyricsActiveIndex(const QList<LyricLine> &lines, std::chrono::microseconds position);
// The scroll offset that centres the row in a viewport, clamped to the list.
int lyricsScrollTarget(int index, int viewportHeight, int maximum);

// Timed lyrics as a column of 40-high rows ("lyric-<index>") that highlights the line
// being sung and keeps it in the middle. Selecting a line seeks to its time.
class LyricsPanel : public QScrollArea {
    Q_OBJECT
public:
    LyricsPanel(QList<LyricLine> lines, std::function<void(std::chrono::microseconds)> onSeek, QWidget *parent = nullptr);

    void setPosition(std::chrono::microseconds position);
    int activeIndex() const { return m_active; }
    MediaFocusable *row(int index) const { return m_rows.value(index); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    // Gives the row the look of the active line or of the others.
    void restyleRow(int index);
    void scrollToActive();

    QList<LyricLine> m_lines;
    QList<MediaFocusable *> m_rows;
    int m_active = -1;
};

}

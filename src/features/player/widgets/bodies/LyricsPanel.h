#pragma once

#include "core/models/LyricLine.h"
#include "platform/glass/GlassSemantics.h"

#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>

class QScrollArea;

namespace zel {

class MediaFocusable;

struct LyricsPanelTokens {
    static constexpr int rowHeight = 40;
    static constexpr qreal rowRadius = 8;
    static constexpr qreal activeSize = 18;
    static constexpr qreal otherSize = 15;
    static constexpr qreal otherAlpha = 0.38;
    static constexpr qreal frameRadius = 12;
};

// The line being sung: the last line that has started, -1 before the first.
int lyricsActiveIndex(const QList<LyricLine> &lines, std::chrono::microseconds position);
// The scroll offset that centres the row in a viewport, clamped to the list.
int lyricsScrollTarget(int index, int viewportHeight, int maximum);
// The offset one Up (back) or Down press scrolls to from `value`: half a viewport on,
// clamped to the list.
int lyricsScrollStep(int value, int viewportHeight, int maximum, bool down);

// Timed lyrics as a column of 40-high rows ("lyric-<index>") that highlights the line
// being sung and keeps it in the middle. For the keys the panel is one stop, read as the
// lyrics with the line being sung: Up and Down scroll it while there is more to show
// that way and then leave it, Left and Right stay on it (they would otherwise leave the
// panel sideways for the transport buttons), and Select seeks to the line in the middle
// of the view. A click on a line seeks to it.
class LyricsPanel : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    LyricsPanel(QList<LyricLine> lines, std::function<void(std::chrono::microseconds)> onSeek, QWidget *parent = nullptr);

    void setPosition(std::chrono::microseconds position);
    int activeIndex() const { return m_active; }
    MediaFocusable *row(int index) const { return m_rows.value(index); }
    QScrollArea *scrollArea() const { return m_scroll; }

    QAccessible::Role semanticsRole() const override { return QAccessible::Document; }
    QString semanticsLabel() const override;
    QString semanticsDescription() const override;
    // Read as one text: its lines (blank ones among them) are not read apart.
    bool semanticsMergesChildren() const override { return true; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether the view can scroll on in that direction.
    bool canScroll(bool down) const;
    void restyle();
    // Gives the row the look of the active line or of the others.
    void restyleRow(int index);
    void scrollToActive();

    QList<LyricLine> m_lines;
    std::function<void(std::chrono::microseconds)> m_onSeek;
    QScrollArea *m_scroll = nullptr;
    QList<MediaFocusable *> m_rows;
    int m_active = -1;
    // Set once the user scrolls by keys: the view stays where the user put it, rather
    // than following the song, until the focus leaves the panel.
    bool m_reading = false;
};

}

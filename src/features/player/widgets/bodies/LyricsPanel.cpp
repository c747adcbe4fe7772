#include "LyricsPanel.h"

#include "core/focus/MediaFocusable.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace zel {

int lyricsActiveIndex(const QList<LyricLine> &lines, std::chrono::microseconds position)
{
    const auto after = std::find_if(lines.begin(), lines.end(), [position](const LyricLine &line) { return line.time() > position; });
    return int(after - lines.begin()) - 1;
}

int lyricsScrollTarget(int index, int viewportHeight, int maximum)
{
    const int target = index * LyricsPanelTokens::rowHeight - viewportHeight / 2 + LyricsPanelTokens::rowHeight / 2;
    return std::clamp(target, 0, std::max(0, maximum));
}

LyricsPanel::LyricsPanel(QList<LyricLine> lines, std::function<void(std::chrono::microseconds)> onSeek, QWidget *parent)
    : QScrollArea(parent), m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("lyrics-panel"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The player's own background shows through.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const LyricLine &line = m_lines[i];
        auto *row = new MediaFocusable;
        row->setObjectName(QStringLiteral("lyric-") + QString::number(i));
        row->setRadius(LyricsPanelTokens::rowRadius);
        row->setFixedHeight(LyricsPanelTokens::rowHeight);
        row->setSemanticLabel(line.text());
        row->setOnActivate([onSeek, time = line.time()] {
            if (onSeek)
                onSeek(time);
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addStretch();
    setWidget(content);
    restyle();
}

void LyricsPanel::setPosition(std::chrono::microseconds position)
{
    const int active = lyricsActiveIndex(m_lines, position);
    if (active == m_active)
        return;
    const int previous = m_active;
    m_active = active;
    // Only the line that was sung and the one now sung change their look.
    restyleRow(previous);
    restyleRow(active);
    scrollToActive();
}

void LyricsPanel::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    scrollToActive();
}

void LyricsPanel::restyle()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        restyleRow(int(i));
}

void LyricsPanel::restyleRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const bool active = index == m_active;
    auto *label = new GlassLabel(m_lines[index].text(), active ? LyricsPanelTokens::activeSize : LyricsPanelTokens::otherSize,
                                 active ? QFont::DemiBold : QFont::Normal);
    label->setAlignment(Qt::AlignCenter);
    label->setAlpha(active ? 1.0 : LyricsPanelTokens::otherAlpha);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    delete m_rows[index]->findChild<GlassLabel *>();
    m_rows[index]->setChild(label);
    m_rows[index]->setSelected(active);
}

void LyricsPanel::scrollToActive()
{
    if (m_active < 0)
        return;
    // Animations are off in the app: the list jumps.
    verticalScrollBar()->setValue(lyricsScrollTarget(m_active, viewport()->height(), verticalScrollBar()->maximum()));
}

}

/*
 * Lists the lyrics as rows of equal height and follows the song through them. setPosition() finds
 * the active line, restyles the rows concerned and centres the new one, unless the user is
 * scrolling by keys. Scrolling and the Select key both convert between offsets and rows by the
 * fixed row height, so the rows must keep that height with no spacing or margins. Rows and lines
 * share one index.
 */
#include "LyricsPanel.h"

#include "core/focus/DpadKeys.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/MediaFocusable.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace zel {

// Needs the lines in ascending order of time. With lines at 0, 5 and 9 s, position 5 s finds the 9
// s line at index 2 and returns 1. Past the last line the last index results, and an empty list
// gives -1.
int lyricsActiveIndex(const QList<LyricLine> &lines, std::chrono::microseconds position)
{
    const auto after = std::find_if(lines.begin(), lines.end(), [position](const LyricLine &line) { return line.time() > position; });
    return int(after - lines.begin()) - 1;
}

int lyricsScrollTarget(int index, int viewportHeight, int maximum)
{
    // Row 10 in a viewport of 300 gives 400 - 150 + 20 = 270, which puts the row's middle, 420, at
    // half the viewport. The first rows come out negative and are clamped to 0.
    const int target = index * LyricsPanelTokens::rowHeight - viewportHeight / 2 + LyricsPanelTokens::rowHeight / 2;
    return std::clamp(target, 0, std::max(0, maximum));
}

int lyricsScrollStep(int value, int viewportHeight, int maximum, bool down)
{
    // A step is at least one row, so a very low viewport still moves on: 300 high steps by 150, 60
    // high by 40 rather than 30.
    const int step = std::max(LyricsPanelTokens::rowHeight, viewportHeight / 2);
    return std::clamp(value + (down ? step : -step), 0, std::max(0, maximum));
}

LyricsPanel::LyricsPanel(QList<LyricLine> lines, std::function<void(std::chrono::microseconds)> onSeek, QWidget *parent)
    : QWidget(parent), m_lines(std::move(lines)), m_onSeek(std::move(onSeek))
{
    GlassSemantics::install();
    setObjectName(QStringLiteral("lyrics-panel"));
    // The panel takes the focus by tabbing but not by a click, so clicking a line does not move
    // the focus here.
    setFocusPolicy(Qt::TabFocus);
    FocusFrameOverlay::track(this, LyricsPanelTokens::frameRadius);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("lyrics-scroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The player's own background shows through.
    QPalette clear = m_scroll->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const LyricLine &line = m_lines[i];
        auto *row = new MediaFocusable;
        row->setObjectName(QStringLiteral("lyric-") + QString::number(i));
        // The panel is the stop; a line is for the pointer, and its text is read with
        // the panel.
        row->setFocusPolicy(Qt::NoFocus);
        row->setRadius(LyricsPanelTokens::rowRadius);
        row->setFixedHeight(LyricsPanelTokens::rowHeight);
        row->setSemanticLabel(line.text());
        row->setOnActivate([this, time = line.time()] {
            if (m_onSeek)
                m_onSeek(time);
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    // Takes up the height left over when the lyrics are shorter than the view, so the rows stay
    // packed from the top.
    column->addStretch();
    m_scroll->setWidget(content);
    // Creates the rows' labels, all in the plain look because no line is active yet.
    restyle();
}

void LyricsPanel::setPosition(std::chrono::microseconds position)
{
    const int active = lyricsActiveIndex(m_lines, position);
    // Position reports within the same line end here, without restyling or scrolling.
    if (active == m_active)
        return;
    // Kept aside because restyleRow() compares with m_active: the new index must be stored before
    // the old row is drawn as inactive.
    const int previous = m_active;
    m_active = active;
    // Only the line that was sung and the one now sung change their look.
    restyleRow(previous);
    restyleRow(active);
    GlassSemantics::notifyChanged(this);
    if (!m_reading)
        scrollToActive();
}

QString LyricsPanel::semanticsLabel() const { return appLocalizations().detailLyrics; }

QString LyricsPanel::semanticsDescription() const
{
    return m_active >= 0 && m_active < m_lines.size() ? m_lines.at(m_active).text() : QString();
}

bool LyricsPanel::canScroll(bool down) const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    return down ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
}

bool LyricsPanel::event(QEvent *event)
{
    // The arrows the panel keeps: Up and Down while it scrolls that way, Left and Right
    // always. The others leave it by the directional focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Left and Right are settled before canScroll() is asked, so a key other than Down means
        // Up there.
        if (isPlainArrowKey(key)
            && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || canScroll(key->key() == Qt::Key_Down))) {
            // Accepting the override makes Qt deliver the key to this panel as an ordinary press
            // instead of trying it as a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LyricsPanel::keyPressEvent(QKeyEvent *event)
{
    if (isPlainArrowKey(event)) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            QScrollBar *bar = m_scroll->verticalScrollBar();
            const bool down = event->key() == Qt::Key_Down;
            if (canScroll(down)) {
                m_reading = true;
                bar->setValue(lyricsScrollStep(bar->value(), m_scroll->viewport()->height(), bar->maximum(), down));
            }
        }
        // Taken even when nothing scrolled, which is how Left and Right stay on the panel without
        // doing anything.
        event->accept();
        return;
    }
    if (isDpadActivateKey(event) && !m_lines.isEmpty()) {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        // The reverse of the centring: offset 270 in a viewport of 300 gives 420 / 40, row 10. The
        // clamp below covers a view taller than the lyrics: five lines in a viewport of 600 give
        // 7, which becomes 4.
        const int middle = (bar->value() + m_scroll->viewport()->height() / 2) / LyricsPanelTokens::rowHeight;
        if (m_onSeek)
            m_onSeek(m_lines.at(std::clamp(middle, 0, int(m_lines.size()) - 1)).time());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LyricsPanel::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Left alone again, the view follows the song.
    m_reading = false;
    scrollToActive();
}

void LyricsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The centred offset depends on the viewport's height, so it is worked out again unless the
    // user has scrolled.
    if (!m_reading)
        scrollToActive();
}

void LyricsPanel::restyle()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        restyleRow(int(i));
}

void LyricsPanel::restyleRow(int index)
{
    // setPosition() passes -1 for the time before the first line, which has no row.
    if (index < 0 || index >= m_rows.size())
        return;
    const bool active = index == m_active;
    auto *label = new GlassLabel(m_lines[index].text(), active ? LyricsPanelTokens::activeSize : LyricsPanelTokens::otherSize,
                                 active ? QFont::DemiBold : QFont::Normal);
    label->setAlignment(Qt::AlignCenter);
    label->setAlpha(active ? 1.0 : LyricsPanelTokens::otherAlpha);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The old label must go before the new one is set, or the search could find the new one. On
    // the first pass there is none, and deleting null does nothing.
    delete m_rows[index]->findChild<GlassLabel *>();
    m_rows[index]->setChild(label);
    m_rows[index]->setSelected(active);
}

void LyricsPanel::scrollToActive()
{
    // Before the first line there is no row to centre, so the view stays where it is.
    if (m_active < 0)
        return;
    // Animations are off in the app: the list jumps.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(lyricsScrollTarget(m_active, m_scroll->viewport()->height(), bar->maximum()));
}

}

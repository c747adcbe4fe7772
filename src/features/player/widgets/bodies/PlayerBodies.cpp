/*
 * Builds what the player shows while a play request is pending and while audio plays, both around
 * one hand-laid column of picture, texts and controls. The column computes its geometry itself in
 * place(), so changes to its item, media or size end in a new pass, and a control that shows or
 * hides by itself needs relayout(). The audio body reads its state from the playback controller:
 * refresh() brings the whole body up to date, refreshPosition() just the seek bar and the lyrics.
 * Toggling the lyrics swaps the column's media and runs refresh() again.
 */
#include "PlayerBodies.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/playback/PlaybackController.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "features/player/data/BundledLyrics.h"
#include "features/player/data/PlayerMeasures.h"
#include "features/player/data/PlayerTrackChoices.h"
#include "features/player/widgets/chrome/FocusableSeekBar.h"
#include "l10n/AppLocalizations.h"
#include "LyricsPanel.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "features/player/widgets/chrome/PlayerBarActions.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/sheets/SleepTimerSheet.h"
#include "features/player/widgets/chrome/TransportRow.h"
#include "features/player/widgets/chrome/PlaybackSpeedBadge.h"
#include "features/player/widgets/sheets/UpNextSheet.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace zel {
namespace {

// The button has no parent yet; both bodies below hand it straight to their PlayerControlBar.
AppIconButton *playerCloseButton(std::function<void()> onClose)
{
    auto *close = new AppIconButton(GlassGlyph::close, appLocalizations().playerClosePlayer);
    close->setObjectName(QStringLiteral("player-bar-close"));
    close->setOnPressed(std::move(onClose));
    return close;
}

}

// The spinner is created after the artwork: Qt stacks later siblings on top, so it draws over the
// picture it is centred on.
PlayerItemColumn::PlayerItemColumn(QWidget *parent)
    : QWidget(parent), m_artwork(new ArtworkImage(this)), m_buffering(new GlassActivityIndicator(16, this)),
      m_title(new GlassLabel(QString(), PlayerBodyTokens::titleSize, QFont::DemiBold, this)),
      m_subtitle(new GlassLabel(QString(), PlayerBodyTokens::subtitleSize, QFont::Normal, this))
{
    m_buffering->setAccessibleName(appLocalizations().playerBuffering);
    m_buffering->hide();
    // Wrapping makes a label's height depend on its width, which is why place() asks for
    // heightForWidth().
    for (GlassLabel *label : {m_title, m_subtitle}) {
        label->setLines(GlassLabel::Lines::wrap);
        label->setAlignment(Qt::AlignHCenter);
    }
    m_subtitle->setAlpha(PlayerBodyTokens::subtitleAlpha);
}

// New texts may wrap to another number of lines and m_poster changes the picture's shape, so
// place() runs once all of them are set.
void PlayerItemColumn::setItem(const MediaItem &item)
{
    m_poster = item.kind() == MediaKind::movie || item.kind() == MediaKind::series;
    m_artwork->setSource(item.artworkUrl(), item.artSeed(), m_poster ? MediaShape::poster : MediaShape::square,
                         m_poster ? GlassGlyph::movie : GlassGlyph::musicNote, PlayerBodyTokens::artworkRadius);
    m_title->setText(item.title());
    m_subtitle->setText(localizeSubtitleDigits(item.subtitle(), item.kind(), appLocalizations()));
    place();
}

void PlayerItemColumn::setBuffering(bool buffering) { m_buffering->setVisible(buffering); }

// Widgets stack from top to bottom in the order of the calls. setParent() leaves a widget hidden
// under a visible parent, so one added once the column is on screen needs its own show().
void PlayerItemColumn::addBelow(QWidget *widget, int gapAbove)
{
    widget->setParent(this);
    m_below.append({widget, gapAbove});
    place();
}

void PlayerItemColumn::setMedia(QWidget *media)
{
    // deleteLater() lets a handler of the old widget that is still running finish first. Passing
    // the current widget again keeps it.
    if (m_media && m_media != media)
        m_media->deleteLater();
    m_media = media;
    if (media) {
        media->setParent(this);
        media->show();
    }
    m_artwork->setVisible(!media);
    place();
}

QSize PlayerItemColumn::sizeHint() const { return {PlayerBodyTokens::maxWidth, 600}; }

void PlayerItemColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PlayerItemColumn::place()
{
    // At most 420, less 24 on each side: a width of 500 gives a column of 372 starting at 64, a
    // width of 300 one of 252 starting at 24.
    const int columnWidth = std::min(width(), PlayerBodyTokens::maxWidth) - 2 * PlayerBodyTokens::sidePadding;
    const int left = (width() - columnWidth) / 2;
    // Texts and controls take what they need; the artwork takes the rest, up to its shape.
    int below = m_title->heightForWidth(columnWidth) + PlayerBodyTokens::titleGap + PlayerBodyTokens::subtitleGap
                + m_subtitle->heightForWidth(columnWidth) + PlayerBodyTokens::bottomGap;
    // The gap counts only with its widget. The placing loop at the end must skip the same widgets,
    // or this sum no longer matches what is placed.
    for (const auto &[widget, gap] : std::as_const(m_below))
        if (!widget->isHidden())
            below += gap + widget->sizeHint().height();
    // Zero when texts and controls alone fill the height; the artwork then shrinks to nothing.
    const int room = std::max(0, height() - below);
    if (m_media)
        m_media->setGeometry(left, 0, columnWidth, room);
    // Posters are 2:3, other artwork is square. In a column of 372, a room of 700 gives a poster
    // 558 high and 372 wide, a room of 300 one 300 high and 200 wide.
    int artHeight = m_media ? room : std::min(room, m_poster ? columnWidth * 3 / 2 : columnWidth);
    int artWidth = m_poster ? artHeight * 2 / 3 : artHeight;
    // Spare height is split above and below the block. Media has taken the whole room, so nothing
    // is spare then and the texts follow right under it.
    int y = std::max(0, (height() - artHeight - below) / 2);
    m_artwork->setGeometry(left + (columnWidth - artWidth) / 2, y, artWidth, artHeight);
    const QSize spinner = m_buffering->sizeHint();
    m_buffering->setGeometry(m_artwork->geometry().center().x() - spinner.width() / 2,
                             m_artwork->geometry().center().y() - spinner.height() / 2, spinner.width(), spinner.height());
    y += artHeight + PlayerBodyTokens::titleGap;
    // heightForWidth() can be -1 for a widget whose height does not depend on its width; a
    // negative height must not pull the next widget up.
    const int titleHeight = std::max(0, m_title->heightForWidth(columnWidth));
    m_title->setGeometry(left, y, columnWidth, titleHeight);
    y += titleHeight + PlayerBodyTokens::subtitleGap;
    const int subtitleHeight = std::max(0, m_subtitle->heightForWidth(columnWidth));
    m_subtitle->setGeometry(left, y, columnWidth, subtitleHeight);
    y += subtitleHeight;
    for (const auto &[widget, gap] : std::as_const(m_below)) {
        if (widget->isHidden())
            continue;
        y += gap;
        const QSize size = widget->sizeHint();
        if (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            widget->setGeometry(left + (columnWidth - size.width()) / 2, y, size.width(), size.height());
        else
            widget->setGeometry(left, y, columnWidth, size.height());
        y += size.height();
    }
}

// The spinner is switched on once here and stays on for the life of the body; setItem() exchanges
// only the item.
PlayerPendingBody::PlayerPendingBody(const MediaItem &item, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_column(new PlayerItemColumn)
{
    setObjectName(QStringLiteral("player-pending-body"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlayerControlBar(playerCloseButton(std::move(onClose)), {}));
    layout->addWidget(m_column, 1);
    m_column->setBuffering(true);
    setItem(item);
}

void PlayerPendingBody::setItem(const MediaItem &item) { m_column->setItem(item); }

// The seek callback and m_playback refer to the controller, so it must outlive the body. refresh()
// comes last because it fills the bar, column and transport row that are created empty here.
AudioPlayerBody::AudioPlayerBody(PlaybackController &playback, PlayerTrackChoices &tracks, std::function<void()> onClose,
                                 QWidget *parent)
    : QWidget(parent), m_playback(playback), m_tracks(tracks), m_topBar(new PlayerControlBar(playerCloseButton(std::move(onClose)), {})),
      m_column(new PlayerItemColumn), m_speed(new PlaybackSpeedBadge(playback)),
      m_seekBar(new FocusableSeekBar(appLocalizations().playerSeekPosition,
                                     [&playback](double fraction) { playback.seek(fraction); })),
      m_transport(new TransportRow({}))
{
    setObjectName(QStringLiteral("player-audio-body"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_column, 1);
    m_column->addBelow(m_speed, PlayerBodyTokens::speedGap);
    m_column->addBelow(m_seekBar, PlayerBodyTokens::seekGap);
    m_column->addBelow(m_transport, PlayerBodyTokens::transportGap);
    refresh();
}

void AudioPlayerBody::refresh()
{
    const MediaItem &item = m_playback.queue().current();
    if (item.id() != m_itemId) {
        // Stored before showLyrics(false), which calls refresh() again when lyrics were showing:
        // with the id in place that inner run skips this block and the recursion ends.
        m_itemId = item.id();
        m_lyrics = bundledLyricsFor(item.id());
        m_column->setItem(item);
        showLyrics(false);
    }
    // The spinner sits in the middle of the artwork's place, which the lyrics cover while their
    // panel is up.
    m_column->setBuffering(m_playback.isBuffering() && !m_lyricsPanel);
    const AppLocalizations &l10n = appLocalizations();
    QList<PlayerBarAction> actions;
    if (!m_lyrics.isEmpty()) {
        PlayerBarAction lyrics{QStringLiteral("lyrics"), GlassGlyph::lyrics,
                               m_showLyrics ? l10n.playerHideLyrics : l10n.playerShowLyrics,
                               [this] { showLyrics(!m_showLyrics); }, m_showLyrics, true, 1};
        actions.append(lyrics);
    }
    PlayerBarAction upNext{QStringLiteral("up-next"), GlassGlyph::queue, l10n.playerUpNext,
                           [this] { UpNextSheet::show(this, m_playback); }};
    upNext.primary = true;
    upNext.rank = 2;
    PlayerBarAction sleepTimer{QStringLiteral("sleep-timer"), GlassGlyph::timer, l10n.playerSleepTimer,
                               [this] { SleepTimerSheet::show(this, m_playback); }, m_playback.sleepTimerActive()};
    actions += {upNext, playerMuteAction(m_playback), sleepTimer, playerSpeedAction(m_playback, this)};
    for (const std::optional<PlayerBarAction> &track :
         {m_tracks.subtitlesAction(this, false, 0, false), m_tracks.qualityAction(this)}) {
        if (track)
            actions.append(*track);
    }
    actions.append(playerVolumeAction(m_playback, this));
    m_topBar->setActions(actions);
    const bool music = item.kind() == MediaKind::song || item.kind() == MediaKind::album;
    TransportRowInputs transport;
    transport.isPlaying = m_playback.isPlaying();
    transport.onToggle = [this] { m_playback.toggle(); };
    transport.onPrevious = [this] { m_playback.previous(); };
    transport.onNext = [this] { m_playback.next(); };
    transport.kind = item.kind();
    transport.onSeekBy = [this](std::chrono::microseconds delta) { m_playback.seekBy(delta); };
    transport.spacing = TransportRowTokens::audioSpacing;
    if (music) {
        transport.shuffle = m_playback.queue().shuffleEnabled();
        // Both callbacks read the queue when pressed, so they act on the mode of that moment and
        // not on the one at this refresh.
        transport.onShuffle = [this] { m_playback.setShuffle(!m_playback.queue().shuffleEnabled()); };
        transport.repeatMode = m_playback.queue().repeatMode();
        transport.onRepeat = [this] {
            const RepeatMode mode = m_playback.queue().repeatMode();
            m_playback.setRepeatMode(mode == RepeatMode::off   ? RepeatMode::all
                                     : mode == RepeatMode::all ? RepeatMode::one
                                                               : RepeatMode::off);
        };
    }
    m_transport->setInputs(std::move(transport));
    // isVisibleTo() answers even while the body itself is not on screen. It has to be read before
    // refresh(), which may show or hide the badge; the column does not notice that by itself.
    const bool speedShown = m_speed->isVisibleTo(m_column);
    if (m_speed->refresh() != speedShown)
        m_column->relayout();
    refreshPosition();
}

void AudioPlayerBody::refreshPosition()
{
    // Position reports come many times a second; the bar (and the player behind it,
    // which shows through) repaints only when the elapsed second changes.
    m_seekBar->setValue(seekBarFilled(m_playback.position(), m_playback.duration()));
    if (m_lyricsPanel)
        m_lyricsPanel->setPosition(m_playback.position());
}

void AudioPlayerBody::showLyrics(bool show)
{
    const bool changed = show != m_showLyrics;
    // Asking for lyrics on an item without them leaves this false, so no empty panel is made.
    m_showLyrics = show && !m_lyrics.isEmpty();
    if (m_showLyrics && !m_lyricsPanel) {
        m_lyricsPanel = new LyricsPanel(m_lyrics, [this](std::chrono::microseconds time) {
            // The controller seeks by fraction: 30 s in a song of 120 s becomes 0.25. With no
            // known duration there is nothing to divide by and the call does nothing.
            const auto duration = m_playback.duration();
            if (duration.count() > 0)
                m_playback.seek(double(time.count()) / double(duration.count()));
        });
        m_column->setMedia(m_lyricsPanel);
        // Starts the new panel at the present position instead of leaving it to the next report.
        m_lyricsPanel->setPosition(m_playback.position());
    } else if (!m_showLyrics && m_lyricsPanel) {
        m_column->setMedia(nullptr);
        // The column deletes the panel later; clearing the pointer now keeps refreshPosition()
        // from reaching a widget on its way out.
        m_lyricsPanel = nullptr;
    }
    if (changed)
        refresh();
}

}

/*
 * Builds the pill's widgets once and afterwards only rewrites what they show. refresh() does the
 * rewriting from the stored inputs: at the end of construction, on new inputs and when the
 * settings change. Presses travel the other way, through the callbacks in those inputs. The close
 * button's visibility depends on both the inputs and the focus, so refresh() and the focus handler
 * each apply the same rule.
 */
#include "GlassMiniPlayer.h"

#include "core/focus/MediaFocusable.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/data/CatalogueMode.h"
#include "core/l10n/NumberFormatting.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/sheets/AppDialog.h"
#include "features/player/data/PlayerMeasures.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {
namespace {

// An episode's name and a sample title keep the wording of the language they were queued
// in; after a language switch they are worded again in the interface's.
MediaItem inInterfaceWording(const MediaItem &item)
{
    // Episodes are looked up first, then the samples; an item found in neither keeps its own
    // wording.
    if (const std::optional<EpisodeLocation> episode = locateEpisode(item.id()))
        return episodeMediaItem(*episode);
    const auto sample = sampleFallbackById().constFind(item.id());
    return sample == sampleFallbackById().cend() ? item : *sample;
}

}

GlassMiniPlayer::GlassMiniPlayer(GlassMiniPlayerInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_pill(new MediaFocusable(this))
{
    setObjectName(QStringLiteral("glass-mini-player"));
    // The frame itself takes no focus: the pill and its buttons do.
    setFocusPolicy(Qt::NoFocus);
    const int pillHeight = pillHeightOf(this);
    m_pill->setObjectName(QStringLiteral("mini-player-pill"));
    // Half the height rounds the ends fully, in line with the capsule glass inside: a pill 45 high
    // gets a radius of 22.5.
    m_pill->setRadius(pillHeight / 2.0);
    m_pill->setFixedHeight(pillHeight);
    // The callback is looked up at the press, not copied here, so the one from the latest
    // setInputs() is called.
    m_pill->setOnActivate([this] {
        if (m_inputs.onOpen)
            m_inputs.onOpen();
    });
    m_pill->setOnLongPress([this] { confirmClose(); });

    auto *glass = new GlassSurface(GlassShape::capsule());
    m_pill->setChild(glass);
    auto *row = new QHBoxLayout(glass);
    row->setContentsMargins(GlassMiniPlayerTokens::contentStart, 0, 0, 0);
    row->setSpacing(0);

    // A pill 45 high leaves an artwork of 29 by 29.
    const int artSide = pillHeight - GlassMiniPlayerTokens::artworkInset;
    m_artwork = new ArtworkImage;
    m_artwork->setFixedSize(artSide, artSide);
    // Presses on the artwork and the texts pass to what lies beneath, so these do not block the
    // pill's own click and long press.
    m_artwork->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_artwork);
    row->addSpacing(GlassMiniPlayerTokens::artworkGap);

    auto *texts = new QWidget;
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, GlassMiniPlayerTokens::contentEnd, 0);
    column->setSpacing(2);
    // This stretch and the one after the labels keep the two lines centred in the pill's height.
    column->addStretch();
    m_title = new GlassLabel(QString(), GlassMiniPlayerTokens::titleSize, QFont::Medium);
    m_subtitle = new GlassLabel(QString(), GlassMiniPlayerTokens::subtitleSize);
    m_subtitle->setAlpha(GlassMiniPlayerTokens::subtitleAlpha);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addStretch();
    // The texts take all the spare width, which pushes the buttons to the end of the pill.
    row->addWidget(texts, 1);

    m_playPause = new AppIconButton(GlassGlyph::play, QString());
    m_playPause->setObjectName(QStringLiteral("mini-player-play-pause"));
    m_playPause->setStyle(AppIconButtonStyle::plain);
    m_playPause->setOnPressed([this] {
        if (m_inputs.onPlayPause)
            m_inputs.onPlayPause();
    });
    row->addWidget(m_playPause);
    row->addSpacing(GlassMiniPlayerTokens::buttonEnd);

    m_close = new AppCloseButton([this] {
        if (m_inputs.onClose)
            m_inputs.onClose();
    });
    m_close->setObjectName(QStringLiteral("mini-player-close"));
    m_close->setStyle(AppIconButtonStyle::plain);
    row->addWidget(m_close);
    row->addSpacing(GlassMiniPlayerTokens::buttonEnd);

    // Focus events go to the child that gains or loses the focus, not to this frame, so the
    // application's signal is used to notice both.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    // The shell keeps the mini player across a language switch: its names follow.
    connect(&appSettings().root(), &ChangeNotifier::changed, this, [this] { refresh(); });
    // Has to come last, as it writes into the widgets made above.
    refresh();
}

// Qt deletes the child widgets in ~QWidget, when this class's members are already destroyed, but
// cuts connections only later in ~QObject. Without the disconnect, a focus change during that
// deletion could still reach onFocusChanged().
GlassMiniPlayer::~GlassMiniPlayer()
{
    // The buttons go after this, taking the focus along: nothing of this may answer then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Replaces the whole set: a callback or padding left out of the new inputs is gone, not kept from
// the old ones.
void GlassMiniPlayer::setInputs(GlassMiniPlayerInputs inputs)
{
    m_inputs = std::move(inputs);
    refresh();
}

int GlassMiniPlayer::pillHeightOf(const QWidget *context)
{
    // The cast drops fractions: a tap target of 48.5 gives a pill of 48.
    return int(miniPlayerPillHeight(minTapTargetOf(context)));
}

int GlassMiniPlayer::heightOf(const QWidget *context)
{
    return int(miniPlayerHeight(minTapTargetOf(context)));
}

// Unlike heightOf(), this counts a custom padding. With the default one, a pill 45 high gives 45 +
// 6 + 2 = 53.
QSize GlassMiniPlayer::sizeHint() const
{
    const QMargins padding = m_inputs.padding.value_or(GlassMiniPlayerTokens::padding);
    return {m_pill->sizeHint().width() + padding.left() + padding.right(),
            pillHeightOf(this) + padding.top() + padding.bottom()};
}

void GlassMiniPlayer::refresh()
{
    const AppLocalizations &l10n = appLocalizations();
    // The reworded item is used for display and not stored, so each language switch starts from
    // the item as it was handed in.
    const MediaItem item = inInterfaceWording(m_inputs.item);
    const QMargins padding = m_inputs.padding.value_or(GlassMiniPlayerTokens::padding);
    // The first refresh makes the layout and later ones reuse it; the cast holds because no other
    // kind of layout is set on this widget.
    auto *outer = layout() ? static_cast<QHBoxLayout *>(layout()) : new QHBoxLayout(this);
    if (outer->isEmpty())
        outer->addWidget(m_pill);
    outer->setContentsMargins(padding);

    const QString subtitle = localizeSubtitleDigits(item.subtitle(), item.kind(), l10n);
    m_title->setText(item.title());
    m_subtitle->setText(subtitle);
    m_pill->setSemanticLabel(l10n.playerNowPlaying(item.title(), subtitle));
    const int artSide = pillHeightOf(this) - GlassMiniPlayerTokens::artworkInset;
    m_artwork->setSource(item.artworkUrl(), item.artSeed(), MediaShape::circle, placeholderGlyphFor(item.kind()), artSide / 2.0);

    m_playPause->setGlyph(m_inputs.playing ? GlassGlyph::pause : GlassGlyph::play);
    // Buffering overrides the label alone; the glyph above still follows the playing flag.
    m_playPause->setLabel(m_inputs.buffering ? l10n.playerBuffering
                                             : m_inputs.playing ? l10n.playerPause : l10n.playerPlay);
    m_close->setVisible(m_inputs.closeAlwaysVisible || m_focused);
}

void GlassMiniPlayer::onFocusChanged(const QWidget *focus)
{
    // A null focus, as when the application loses it, counts as outside the pill.
    const bool focused = focus && isAncestorOf(focus);
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_close->setVisible(m_inputs.closeAlwaysVisible || m_focused);
}

// The dialog is awaited in a coroutine. The guarded pointer is passed as a parameter because
// parameters are copied into the coroutine's frame, while a capture would die with the temporary
// lambda at the first suspension.
void GlassMiniPlayer::confirmClose()
{
    startReportingFailure(
        [](QPointer<GlassMiniPlayer> self) -> QCoro::Task<void> {
            const AppLocalizations &l10n = appLocalizations();
            QList<GlassDialogAction> actions{{l10n.playerCancel, false, true, false, {}},
                                             {l10n.playerClose, true, false, true, {}}};
            QCoro::Task<QVariant> ask = AppDialog::show(self, l10n.playerCloseConfirmTitle,
                                                        l10n.playerCloseConfirmMessage, std::move(actions), true);
            const QVariant answer = co_await std::move(ask);
            // The player may have been destroyed while the dialog was open, so the pointer is
            // tested before its inputs are touched. An answer without a value reads as false and
            // leaves the session open.
            if (self && answer.toBool() && self->m_inputs.onClose)
                self->m_inputs.onClose();
        }(this),
        QStringLiteral("mini player close"));
}

}

/*
 * Builds a catalogue item as one horizontal strip, adding the parts its options and the item call
 * for; the pointers of absent parts stay null. The height comes from heightFor, which works from
 * font metrics and tokens without needing a row, so a list can place rows before they exist. The
 * constructor fixes the row to that same formula, and a change to the vertical padding, artwork
 * side or text sizes therefore moves both together.
 */
#include "ExploreSongRow.h"

#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/MediaItem.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "features/details/data/DetailFormatters.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

namespace zel {

namespace {

using SongRowTokens = ExploreSongRowTokens;

AppIconButton *songRowButton(GlassGlyph glyph, const QString &label, std::function<void()> action, const char *name)
{
    auto *button = new AppIconButton(glyph, label);
    button->setObjectName(QLatin1String(name));
    button->setStyle(AppIconButtonStyle::plain);
    button->setSize(AppButtonSize::regular);
    button->setOnPressed(std::move(action));
    return button;
}

}

// The options come by value so that their callbacks can be moved out one by one. The two button
// callbacks are tested before they are moved, as a moved-from std::function has no dependable
// state.
ExploreSongRow::ExploreSongRow(const MediaItem &item, Options options, QWidget *parent)
    : MediaFocusable(parent), m_onPreview(std::move(options.onPreview))
{
    const AppLocalizations &l10n = appLocalizations();
    const QString subtitle = localizeSubtitleDigits(item.subtitle(), item.kind(), l10n);
    setRadius(SongRowTokens::radius);
    FocusTree::markRow(this);
    // Without a subtitle the label is the bare title, so no separator is left hanging at its end.
    setSemanticLabel(subtitle.isEmpty() ? item.title() : item.title() + l10n.detailListSeparator + subtitle);
    setOnActivate(std::move(options.onTap));

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(SongRowTokens::paddingHorizontal, SongRowTokens::paddingVertical,
                            SongRowTokens::paddingHorizontal, SongRowTokens::paddingVertical);
    // The layout adds no spacing of its own; each part brings its gap along, so a part left out
    // leaves no hole.
    row->setSpacing(0);
    if (options.rank) {
        m_rank = new GlassLabel(localizeDigits(QString::number(*options.rank), l10n), SongRowTokens::rankSize, QFont::Bold);
        m_rank->setObjectName(QStringLiteral("explore-row-rank"));
        m_rank->setAlignment(Qt::AlignCenter);
        m_rank->setFixedWidth(SongRowTokens::rankWidth);
        row->addWidget(m_rank);
        row->addSpacing(SongRowTokens::rankGap);
    }
    auto *artwork = new ArtworkImage;
    artwork->setObjectName(QStringLiteral("explore-row-artwork"));
    const bool artist = item.kind() == MediaKind::artist;
    // Artists get a circle and no corner radius, other kinds a square with a radius of 8.
    artwork->setSource(item.artworkUrl(), item.artSeed(), artist ? MediaShape::circle : MediaShape::square,
                       placeholderGlyphFor(item.kind()), artist ? 0 : SongRowTokens::artworkRadius);
    artwork->setFixedSize(SongRowTokens::artworkSide, SongRowTokens::artworkSide);
    row->addWidget(artwork);
    row->addSpacing(SongRowTokens::artworkGap);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(SongRowTokens::subtitleGap);
    // Equal stretches above and below keep the texts centred vertically, also when the title
    // stands alone.
    texts->addStretch();
    auto *title = new GlassLabel(item.title(), SongRowTokens::titleSize, QFont::DemiBold);
    title->setObjectName(QStringLiteral("explore-row-title"));
    texts->addWidget(title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new GlassLabel(subtitle, SongRowTokens::subtitleSize);
        m_subtitle->setObjectName(QStringLiteral("explore-row-subtitle"));
        m_subtitle->setAlpha(SongRowTokens::mutedAlpha);
        texts->addWidget(m_subtitle);
    }
    texts->addStretch();
    // This is the one part with a stretch factor: the texts take the spare width and push the
    // duration and buttons to the trailing edge.
    row->addLayout(texts, 1);

    // An item without a source has no duration to read, so the label is left out even when the
    // option asks for it.
    if (options.showDuration && item.source()) {
        m_duration = new GlassLabel(formatTrackDuration(item.source()->duration(), l10n), SongRowTokens::subtitleSize);
        m_duration->setObjectName(QStringLiteral("explore-row-duration"));
        m_duration->setAlpha(SongRowTokens::mutedAlpha);
        row->addWidget(m_duration);
    }
    if (options.onQuickDownload) {
        row->addSpacing(SongRowTokens::downloadGap);
        m_download = songRowButton(GlassGlyph::download, l10n.mediaCardQuickDownloadSemantic(item.title()),
                                   std::move(options.onQuickDownload), "explore-row-download");
        DownloadBulbNotification::markOrigin(m_download);
        row->addWidget(m_download);
    }
    if (options.onPlay) {
        // The download button has to be dealt with before this line, because its pointer decides
        // the gap.
        m_playGap = m_download ? SongRowTokens::playGapAfterDownload : SongRowTokens::playGapAlone;
        row->addSpacing(m_playGap);
        m_play = songRowButton(GlassGlyph::play, l10n.mediaCardPlaySemantic(item.title()), std::move(options.onPlay),
                               "explore-row-play");
        row->addWidget(m_play);
    }
    setChild(content);
    setFixedHeight(heightFor(this));
}

// Counts both text lines even for an item without a subtitle, so rows at one text scale share one
// height. The tallest of texts, artwork and button wins: texts of 20 + 2 + 16 = 38 lose to the
// artwork's 44, which gives 44 + 24 = 68 if the button is no taller. Texts of 50.4 would round up
// to 51 and give 75.
int ExploreSongRow::heightFor(const QWidget *context)
{
    const qreal texts = GlassText::lineHeight(GlassText::font(context, TextScale::scaled(context, SongRowTokens::titleSize),
                                                              QFont::DemiBold))
        + SongRowTokens::subtitleGap
        + GlassText::lineHeight(
            GlassText::font(context, TextScale::scaled(context, SongRowTokens::subtitleSize), QFont::Normal));
    const qreal tallest = std::max({texts, qreal(SongRowTokens::artworkSide), AppIconButtonTokens::regular.diameter});
    return qCeil(tallest) + 2 * SongRowTokens::paddingVertical;
}

void ExploreSongRow::contextMenuEvent(QContextMenuEvent *event)
{
    // With no preview handler the base class decides what becomes of the event. Otherwise it is
    // accepted, which keeps Qt from passing it on to the parent widgets.
    if (!m_onPreview) {
        MediaFocusable::contextMenuEvent(event);
        return;
    }
    event->accept();
    m_onPreview();
}

}

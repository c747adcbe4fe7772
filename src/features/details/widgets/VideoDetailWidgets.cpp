/*
 * Builds the video parts of a detail page: the resume banner, episode tiles, the trailer tile and
 * the season chips. Tiles create their content once, in the constructor, from plain values and
 * callbacks, and hand it to MediaFocusable with setChild. Episode and trailer tiles share
 * PlayableArtwork, which positions its layers by hand because they overlap. Season chips report a
 * press by position and leave the switch to the caller. Episode tiles and chips are tagged as
 * focus items, while seasonPills also attaches the section that holds them.
 */
#include "VideoDetailWidgets.h"

#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/Episode.h"
#include "core/models/Season.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "UnavailableActionButton.h"
#include "core/widgets/LongPress.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/media/ResumeFractionBar.h"
#include "core/widgets/media/TrailerBadges.h"
#include "features/details/data/DetailFormatters.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"
#include "VideoTitles.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

// Artwork with the play sign in its middle and, when given, a duration badge in its
// bottom right corner (trailers) or a watched-fraction bar along its bottom edge
// (episodes). It takes no clicks: they reach the tile around it.
class PlayableArtwork : public QWidget {
public:
    // Takes ownership of the artwork. It is adopted before the play sign is created, because later
    // children are drawn above earlier ones and the sign must stay on top.
    PlayableArtwork(ArtworkImage *art, QWidget *parent) : QWidget(parent), m_art(art)
    {
        art->setParent(this);
        m_play = new TrailerPlayOverlay(this);
    }

    // Takes ownership; the badge must not be null. Call it before the artwork is on screen, since
    // Qt keeps a child added to a visible widget hidden until it is shown explicitly. The same
    // holds for setBar.
    void setBadge(TrailerDurationBadge *badge)
    {
        badge->setParent(this);
        m_badge = badge;
        place();
    }
    void setBar(ResumeFractionBar *bar)
    {
        bar->setParent(this);
        m_bar = bar;
        place();
    }

protected:
    // No layout manages the layers, so they would keep their old geometry if this did not place
    // them again.
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    // Safe to call at any size and before a badge or bar exists; both setters and each resize end
    // up here.
    void place()
    {
        m_art->setGeometry(rect());
        const QSize play = m_play->sizeHint();
        // Centres the sign by moving its rectangle from one centre to the other. For a 40 x 40
        // sign in a 180 x 100 area the centres are (19, 19) and (89, 49), so it moves by (70, 30),
        // leaving 70 on either side and 30 above and below.
        m_play->setGeometry(QRect(QPoint(), play).translated(rect().center() - QRect(QPoint(), play).center()));
        if (m_badge) {
            const QSize badge = m_badge->sizeHint();
            const int inset = VideoDetailTokens::badgeInset;
            m_badge->setGeometry(width() - inset - badge.width(), height() - inset - badge.height(), badge.width(),
                                 badge.height());
        }
        // The bar keeps the height it was created with and only its width follows the artwork.
        if (m_bar)
            m_bar->setGeometry(0, height() - m_bar->height(), width(), m_bar->height());
    }

    ArtworkImage *m_art = nullptr;
    TrailerPlayOverlay *m_play = nullptr;
    TrailerDurationBadge *m_badge = nullptr;
    ResumeFractionBar *m_bar = nullptr;
};

GlassLabel *faintLabel(const QString &text, qreal alpha, QWidget *parent)
{
    auto *label = new GlassLabel(text, VideoDetailTokens::smallSize, QFont::Normal, parent);
    label->setAlpha(alpha);
    return label;
}

// Wraps the settings the small thumbnails share: square shape, play glyph as placeholder, fixed
// size. The url may be nullopt, and the seed is passed in either case.
ArtworkImage *seedArtwork(const std::optional<QString> &url, qint64 seed, QSize size, qreal radius, QWidget *parent)
{
    auto *art = new ArtworkImage(parent);
    art->setSource(url, seed, MediaShape::square, GlassGlyph::play, radius);
    art->setFixedSize(size);
    return art;
}

}

ContinueBanner::ContinueBanner(qint64 artSeed, const QString &title, const QString &subtitle, double progress,
                               std::function<void()> onTap, QWidget *parent)
    : MediaFocusable(parent)
{
    using Tokens = VideoDetailTokens;
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("continue-banner"));
    setRadius(Tokens::tileRadius);
    setSemanticLabel(l10n.detailResumeSemantic(title));
    setOnActivate(std::move(onTap));
    auto *surface = new GlassSurface(GlassShape::superellipse(Tokens::tileRadius), GlassStyle::filled, this);
    auto *row = new QHBoxLayout(surface);
    row->setContentsMargins(Tokens::bannerPadding, Tokens::bannerPadding, Tokens::bannerPadding, Tokens::bannerPadding);
    row->setSpacing(Tokens::gap);
    // The banner has no artwork url to offer, so its picture depends on the seed alone.
    row->addWidget(seedArtwork(std::nullopt, artSeed, Tokens::bannerArt, Tokens::artRadius, surface));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new GlassLabel(title, Tokens::titleSize, QFont::DemiBold, surface));
    texts->addWidget(faintLabel(subtitle, Tokens::faintAlpha, surface));
    texts->addSpacing(6);
    // A radius of half the height gives the bar fully rounded ends.
    texts->addWidget(new ResumeFractionBar(
        progress, [](const GlassTheme &theme) { return GlassTheme::withAlpha(theme.onSurface, Tokens::bannerTrackAlpha); },
        Tokens::barHeight, Tokens::barHeight / 2.0, surface));
    row->addLayout(texts, 1);
    row->addWidget(new GlassGlyphView(GlassGlyph::play, 16, [](const GlassTheme &theme) { return theme.onSurface; },
                                      surface));
    row->addWidget(new GlassLabel(l10n.detailResume, Tokens::titleSize, QFont::DemiBold, surface));
    setChild(surface);
}

EpisodeTile::EpisodeTile(const Episode &episode, Options options, QWidget *parent) : MediaFocusable(parent)
{
    using Tokens = VideoDetailTokens;
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("episode-tile:") + episode.id());
    setRadius(Tokens::tileRadius);
    const QString number = localizeDigits(QString::number(episode.episodeNumber()), l10n);
    const QString shown = episodeDisplayTitle(episode, l10n);
    const bool automatic = isAutomaticEpisodeTitle(episode.title());
    const QString name = automatic ? l10n.detailEpisodeNumbered(number) : episode.title();
    // A duration of zero means unknown: the time label is then left out, and screen readers get
    // the shown title instead of the number, name and duration.
    const bool timed = episode.duration().count() > 0;
    const QString duration = timed ? formatVideoDuration(episode.duration(), l10n) : QString();
    const QString separator = l10n.detailListSeparator;
    setSemanticLabel(timed ? l10n.detailEpisodeNumbered(number) + separator + name + separator + duration : shown);
    if (options.onPlay)
        setOnActivate(options.onPlay);
    if (options.onPlayLongPress)
        setOnLongPress(options.onPlayLongPress);

    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, Tokens::episodeVertical, 0, Tokens::episodeVertical);
    row->setSpacing(Tokens::gap);
    // The artwork is created without a parent because PlayableArtwork adopts it.
    auto *thumb = new PlayableArtwork(
        seedArtwork(episode.artworkUrl(), options.artSeed, Tokens::episodeThumb, Tokens::thumbRadius, nullptr), content);
    thumb->setObjectName(QStringLiteral("episode-thumbnail"));
    thumb->setFixedSize(Tokens::episodeThumb);
    // An unstarted episode gets no bar, rather than an empty track across its thumbnail. Only the
    // bottom corners are rounded, with the thumbnail's radius, to follow its edge.
    if (options.progress > 0)
        thumb->setBar(new ResumeFractionBar(options.progress,
                                            [](const GlassTheme &) { return QColor::fromRgbF(0, 0, 0, Tokens::thumbTrackAlpha); },
                                            Tokens::barHeight, Tokens::thumbRadius, nullptr,
                                            ResumeFractionBar::Corners::bottom));
    row->addWidget(thumb, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new GlassLabel(shown, Tokens::titleSize, QFont::DemiBold, content);
    title->setObjectName(QStringLiteral("episode-title"));
    texts->addWidget(title);
    if (timed)
        texts->addWidget(faintLabel(duration, Tokens::faintAlpha, content));
    auto *line = faintLabel(options.seriesLine, Tokens::lineAlpha, content);
    line->setLines(GlassLabel::Lines::wrap);
    texts->addSpacing(2);
    texts->addWidget(line);
    // Pushes the texts up, so that they start level with the thumbnail and the download button,
    // which are both aligned to the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (options.downloadsUnavailable || options.onDownload) {
        const QString label = l10n.detailDownloadEpisode(number);
        // Null means the episode can be downloaded now. In that case downloadsUnavailable is
        // false, so onDownload must be set for this block to have been entered.
        AppIconButton *download = unavailableDownloadButton(options.downloadsUnavailable, label, content);
        if (!download) {
            download = new AppIconButton(GlassGlyph::download, label, content);
            download->setOnPressed(options.onDownload);
            LongPress::attach(download, options.onDownloadLongPress);
            DownloadBulbNotification::markOrigin(download);
        }
        // Name, style and size are applied after the branch, so both kinds of button look alike in
        // the row and answer to the same name.
        download->setObjectName(QStringLiteral("episode-download:") + episode.id());
        download->setStyle(AppIconButtonStyle::plain);
        download->setSize(AppButtonSize::small);
        row->addWidget(download, 0, Qt::AlignTop);
    }
    setChild(content);
    SectionFocusItem::tag(this, episode.id());
    // A row of the episode list: Up from it reaches what stands above anywhere along it
    // (the season chips), and its download button is reached across it.
    FocusTree::markRow(this);
}

TrailerTile::TrailerTile(qint64 artSeed, const QString &durationLabel, std::function<void()> onTap, QWidget *parent)
    : MediaFocusable(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("trailer-tile"));
    setRadius(VideoDetailTokens::tileRadius);
    setSemanticLabel(durationLabel.isEmpty() ? l10n.detailPlayTrailer.toString()
                                             : l10n.detailPlayTrailer + l10n.detailListSeparator + durationLabel);
    setOnActivate(std::move(onTap));
    auto *art = new ArtworkImage;
    art->setSource(std::nullopt, artSeed, MediaShape::square, GlassGlyph::play, VideoDetailTokens::trailerRadius);
    auto *box = new PlayableArtwork(art, this);
    // An empty label means the length is not known, so there is no badge, and the label for screen
    // readers above drops the separator too.
    if (!durationLabel.isEmpty())
        box->setBadge(new TrailerDurationBadge(durationLabel));
    setChild(box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A starting height until the first resize gives a real width; it is the 16:9 height for a
    // width of 320.
    setFixedHeight(180);
}

void TrailerTile::resizeEvent(QResizeEvent *event)
{
    MediaFocusable::resizeEvent(event);
    // Keeps the tile 16:9 at whatever width the column gives it.
    const int height = width() * 9 / 16;
    // Setting the height causes another resize, which ends here because the height depends only on
    // the width: 400 wide gives 225 both times. The division rounds down, so a width of 0 or 1
    // gives 0, which is skipped to keep the tile from collapsing.
    if (height > 0 && height != this->height())
        setFixedHeight(height);
}

// selected and the value given to onSelect are positions in the list, not season numbers, which
// may differ when a list starts at season 0. onSelect must be set, since a press calls it
// unchecked.
QWidget *seasonPills(const QString &sectionId, const QList<Season> &seasons, qsizetype selected,
                     std::function<void(qsizetype)> onSelect)
{
    // With fewer than two seasons there is nothing to choose, so callers must expect nullptr.
    if (seasons.size() < 2)
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QWidget;
    row->setObjectName(sectionId);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(VideoDetailTokens::chipGap);
    for (qsizetype i = 0; i < seasons.size(); ++i) {
        const QString number = localizeDigits(QString::number(seasons.at(i).number()), l10n);
        auto *chip = new AppChip(l10n.detailSeason(number), row);
        // Uses the season number in plain digits, unlike the label, so the name and the focus tag
        // taken from it stay the same in any language.
        chip->setObjectName(QStringLiteral("season-") + QString::number(seasons.at(i).number()));
        chip->setSelected(i == selected);
        chip->setOnPressed([onSelect, i] { onSelect(i); });
        SectionFocusItem::tag(chip, chip->objectName());
        // Marks the selected season as the section's chosen item. If selected matches no position,
        // no chip is selected or marked.
        if (i == selected)
            SectionFocusItem::markChosen(chip);
        layout->addWidget(chip);
    }
    // Keeps the chips together at the leading edge instead of spreading them over the row.
    layout->addStretch(1);
    SectionFocusScope::attach(row, sectionId);
    return row;
}

}

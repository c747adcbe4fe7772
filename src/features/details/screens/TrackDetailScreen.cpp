/*
 * Builds the page of one song, with its hero, action bar, lyrics, album link, artist block and
 * recommendation rails. The constructor ties a DetailAsyncView to the controller and then starts
 * the load; buildContent() later reads the song, artist and related lists from that controller. A
 * controller change outside loading refreshes the like state, which arrives in setLiked() and is
 * kept in m_liked so that a newly built bar starts out right. Play, shuffle and download read the
 * controller's song when they are pressed, not the copy the content was built from.
 */
#include "TrackDetailScreen.h"

#include "core/downloads/DownloadAvailability.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/FavoritesService.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/models/MediaItem.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"
#include "DetailPageSupport.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/controllers/TrackDetailController.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/widgets/ArtistLinkRow.h"
#include "features/details/widgets/AudioRecommendationRails.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/widgets/DetailAsyncView.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailScaffold.h"
#include "features/details/widgets/DetailSections.h"
#include "features/details/widgets/DetailShare.h"
#include "features/details/widgets/DetailShimmer.h"
#include "features/player/data/BundledLyrics.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

// Used by lyricsSection() only; the padding is its left and right margin.
struct TrackPageTokens {
    static constexpr int padding = 16;
    static constexpr qreal lyricsSize = 15;
    static constexpr qreal lyricsAlpha = 0.7;
};

// Returns null when there is nothing to show. A song without a source counts as having duration 0,
// which is left out, and an explicit song gets a line even if duration and genre are both missing.
QWidget *trackMetaLine(const MediaItem &song, const AppLocalizations &l10n)
{
    const std::chrono::microseconds duration = song.source() ? song.source()->duration() : std::chrono::microseconds{0};
    QStringList parts;
    if (duration.count() > 0)
        parts << formatTrackDuration(duration, l10n);
    if (const QString genre = detailGenre(song.genre(), l10n); !genre.isEmpty())
        parts << genre;
    if (parts.isEmpty() && !song.isExplicit())
        return nullptr;
    return metaLine(parts, song.isExplicit());
}

// The lyrics of the built-in sample songs; nothing for every other song.
QWidget *lyricsSection(const QString &songId)
{
    const QList<LyricLine> lines = bundledLyricsFor(songId);
    if (lines.isEmpty())
        return nullptr;
    QStringList texts;
    for (const LyricLine &line : lines)
        texts << line.text();
    // All lines share one label, one text row per lyric line, with wrapping on so that a long line
    // continues below instead of needing more width.
    auto *text = new GlassLabel(texts.join(QLatin1Char('\n')), TrackPageTokens::lyricsSize);
    text->setObjectName(QStringLiteral("track-lyrics"));
    text->setLines(GlassLabel::Lines::wrap);
    text->setAlpha(TrackPageTokens::lyricsAlpha);
    text->setContentsMargins(TrackPageTokens::padding, 0, TrackPageTokens::padding, 0);
    return detailSection(appLocalizations().detailLyrics, text);
}

QWidget *albumLinkSection(const MediaItem &song, const std::optional<MediaItem> &artist, const QString &focusKey)
{
    // The link needs the id to lead somewhere and the name to show, so having just one of them
    // gives no section.
    if (!song.albumId() || !song.albumName())
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    // The album itself is not loaded for this row; its item is put together from the song's fields
    // and reuses the song's art seed. The loaded artist's title is preferred over the song's own
    // subtitle.
    const MediaItem album(MediaItem::Fields{.id = *song.albumId(),
                                            .title = *song.albumName(),
                                            .subtitle = artist ? artist->title() : song.subtitle(),
                                            .kind = MediaKind::album,
                                            .artSeed = song.artSeed()});
    // The last argument is the artist's name, or the plain word for album when no artist is
    // loaded.
    auto *link = new ArtistLinkRow(album, l10n.detailAlbumSemantic(album.title()),
                                artist ? artist->title() : l10n.detailAlbum.toString());
    SectionFocusScope::attach(link, focusKey);
    return detailSection(l10n.detailFromTheAlbum, link);
}

}

TrackDetailScreen::TrackDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<TrackDetailController>(id, repository)),
      m_favorites(makeDetailFavorites())
{
    setObjectName(QStringLiteral("track-detail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<TrackDetailScreen> self(this);
    m_view = new DetailAsyncView(
        m_controller.get(),
        {.skeleton = [self] { return new DetailShimmer(DetailCoverShape::audio, 5, self->m_controller->seed(), self); },
         .hasData = [self] { return self->m_controller->song().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // Connected before the load starts, so a change reported right away is not missed. Changes
    // during loading are skipped, since the key to look up depends on the loaded song. The answer
    // may come after the page is gone, which is why the inner callback tests self again.
    connect(m_controller.get(), &ChangeNotifier::changed, this, [self] {
        if (!self->m_controller->isLoading())
            refreshDetailLike(self, self->likeKey(), [self](bool liked) {
                if (self)
                    self->setLiked(liked);
            });
    });
    startDetailLoad(*m_controller);
}

TrackDetailScreen::~TrackDetailScreen() { m_controller->dispose(); }

// The key under which the like is stored: the song's favorite reference if it has one, else its
// id. A song "t1" with reference "r9" gives "r9", and without it "t1". Before a song is loaded the
// key is empty, which toggleSaved() takes as nothing to do.
QString TrackDetailScreen::likeKey() const
{
    const std::optional<MediaItem> &song = m_controller->song();
    if (!song)
        return {};
    return song->favoriteRefId().value_or(song->id());
}

// May run before any content exists. The value is then only stored, and buildContent() hands it to
// the bar when it creates one.
void TrackDetailScreen::setLiked(bool liked)
{
    m_liked = liked;
    if (m_bar)
        m_bar->setSaved(liked);
}

// A premium song counts as playable even without an audio URL; any other song needs a source that
// has one. False also covers a song that is not loaded, so play() may dereference the song after
// this test.
bool TrackDetailScreen::playable() const
{
    const std::optional<MediaItem> &song = m_controller->song();
    return song && ((song->source() && song->source()->audioUrl()) || song->isPremium());
}

// Needs a loaded song, which buildContent() relies on as well.
QList<DetailMenuEntry> TrackDetailScreen::menuEntries()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem song = *m_controller->song();
    QPointer<TrackDetailScreen> self(this);
    // The song is captured by value, so the entries keep acting on the one the menu was built for.
    // The playlist opener is read from the page at the moment of the click, so one set after the
    // menu was built still takes effect.
    QList<DetailMenuEntry> entries{
        {GlassGlyph::queue, l10n.detailAddToQueue, [song] { demoPlayback().addToQueue(song); }},
        {GlassGlyph::playlist, l10n.detailAddToPlaylist,
         [self, song] { openAddToPlaylist(self, self->m_addToPlaylist, song); }},
        {GlassGlyph::forward, l10n.detailShare,
         [self, id = m_controller->id()] { shareDetailLink(self, QStringLiteral("/track/") + id); }},
    };
    // Artist and album entries appear only when the song has the matching id. Their callbacks hold
    // just the finished location and do not need the page.
    if (song.artistId()) {
        const QString location = mediaDetailLocationFor(MediaKind::artist, *song.artistId());
        entries << DetailMenuEntry{GlassGlyph::person, l10n.detailGoToArtist, [location] { openDetailLocation(location); }};
    }
    if (song.albumId()) {
        const QString location = mediaDetailLocationFor(MediaKind::album, *song.albumId());
        entries << DetailMenuEntry{GlassGlyph::musicNote, l10n.detailGoToAlbum, [location] { openDetailLocation(location); }};
    }
    return entries;
}

QWidget *TrackDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem song = *m_controller->song();
    const QString id = m_controller->id();
    const std::optional<MediaItem> artist = m_controller->artist();
    QPointer<TrackDetailScreen> self(this);

    // An unplayable song changes only the label; the play callback stays set, and play() answers
    // the press with a toast.
    DetailActionBar::Options bar{.sectionId = QStringLiteral("detail:track:") + id + QStringLiteral(":actions"),
                                 .playLabel = playable() ? l10n.detailPlayNow : l10n.detailNotAvailable,
                                 .onPlay = [self] { self->play(); },
                                 .onShuffle = [self] { self->shuffle(); },
                                 .saveMode = DetailSaveMode::favorite,
                                 .saved = m_liked,
                                 .onDownload = [self] { self->download(false); },
                                 .onDownloadLongPress = [self] { self->download(true); },
                                 .downloadsUnavailable = !downloadsAvailable(),
                                 .menu = menuEntries()};
    // Without a favorites service the save callback stays empty.
    if (m_favorites)
        bar.onSave = [self] { self->toggleSaved(); };
    // Each build makes a new bar, and m_bar has to follow it because setLiked() updates the button
    // through this pointer.
    m_bar = new DetailActionBar(std::move(bar));

    // Left empty without an artist id, so the hero's subtitle then has no action.
    std::function<void()> onSubtitle;
    if (song.artistId()) {
        const QString location = mediaDetailLocationFor(MediaKind::artist, *song.artistId());
        onSubtitle = [location] { openDetailLocation(location); };
    }
    // The loaded artist's title takes precedence over the name stored with the song. Only the hero
    // shows this title; the scaffold's document title stays the song's own.
    const QString title = displayTrackTitle(song.title(), artist ? std::optional<QString>(artist->title()) : song.artistName());
    auto *hero = new DetailHero({.item = song,
                                 .title = title,
                                 .subtitle = song.subtitle(),
                                 .onSubtitle = onSubtitle,
                                 .meta = trackMetaLine(song, l10n),
                                 .actionBar = m_bar,
                                 .cover = DetailCoverShape::audio});
    // Created once per build and copied into the body function, so switching between one and two
    // columns shows the same lists.
    const AudioRecommendationRails rails(QStringLiteral("detail:track:") + id, m_controller->related(),
                                         m_controller->fansAlsoLike());
    // Captures copies only, not the page, so everything it shows dates from the moment the content
    // was built.
    auto body = [song, id, artist, rails](bool twoColumn) {
        const QString prefix = QStringLiteral("detail:track:") + id;
        QWidget *lyrics = lyricsSection(song.id());
        QWidget *albumLink = albumLinkSection(song, artist, prefix + QStringLiteral(":album"));
        QWidget *artistBlock = artist ? artistLinkSection(*artist, prefix + QStringLiteral(":artist")) : nullptr;
        // The section helpers may return null, and those nulls go into the columns as they are.
        // The order differs by layout: in one column the rails come before the artist block, in
        // the side column after it.
        DetailBody result;
        if (twoColumn) {
            result.main << lyrics << albumLink;
            result.side << artistBlock << rails.buildDesktopSide();
        } else {
            result.oneColumn << lyrics << albumLink << rails.buildMobile() << artistBlock;
        }
        return result;
    };
    return new DetailScaffold({.documentTitle = song.title(),
                               .storageKey = QStringLiteral("audio-detail-song-") + id,
                               .artSeed = song.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

void TrackDetailScreen::play()
{
    if (!playable()) {
        GlassToast::show(this, appLocalizations().detailNoStream);
        return;
    }
    playDetailItems(this, {*m_controller->song()});
}

// Shuffles the album's tracklist when there is one, otherwise queues just this song with shuffling
// off: 12 album tracks give a shuffled queue of 12, an empty list a queue of one.
void TrackDetailScreen::shuffle()
{
    const std::optional<MediaItem> &song = m_controller->song();
    if (!song)
        return;
    const QList<MediaItem> &album = m_controller->albumTracklist();
    playDetailItems(this, album.isEmpty() ? QList<MediaItem>{*song} : album, {.shuffle = !album.isEmpty()});
}

void TrackDetailScreen::download(bool forceMethodChoice)
{
    // Does nothing until a song is loaded. The empty braces are the series details that an episode
    // download fills in.
    if (const std::optional<MediaItem> &song = m_controller->song())
        startReportingFailure(downloadFromDetail(this, *song, {}, forceMethodChoice), QStringLiteral("track download"));
}

// Asks for the opposite of the current state but does not change m_liked itself; that happens in
// setLiked() with the value the callback reports.
void TrackDetailScreen::toggleSaved()
{
    const QString key = likeKey();
    if (!m_favorites || key.isEmpty())
        return;
    QPointer<TrackDetailScreen> self(this);
    toggleDetailLike(this, *m_favorites, FavoriteMediaType::song, key, !m_liked, QStringLiteral("song"),
                     [self](bool liked) {
                         if (self)
                             self->setLiked(liked);
                     });
}

}

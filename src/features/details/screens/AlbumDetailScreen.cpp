/*
 * Shows an album's page and wires its buttons to playback, downloads, favourites and sharing. The
 * controller loads the data and notifies; the async view picks between skeleton and content, and
 * buildContent() makes the hero, action bar and tracklist from the controller's current values.
 * The liked state travels separately: it is looked up once loading ends, kept in m_liked and
 * pushed to the bar. Callbacks that may run late hold a QPointer to the screen.
 */
#include "AlbumDetailScreen.h"

#include "core/downloads/DownloadAvailability.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/FavoritesService.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/models/MediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "DetailPageSupport.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/controllers/AlbumDetailController.h"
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
#include "features/details/widgets/TrackRow.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

// Adds up the durations of tracks that have a source; the others count as tracks but add no time.
// Three tracks of 200 s, 100 s and no source give a count of 3 and a total of 300 s.
QWidget *albumMetaLine(const QList<MediaItem> &tracks, const MediaItem &album, const AppLocalizations &l10n)
{
    std::chrono::microseconds total{0};
    for (const MediaItem &track : tracks)
        if (track.source())
            total += track.source()->duration();
    QStringList parts{detailYear(album.year(), l10n), l10n.detailTrackCount(tracks.size())};
    // A total of zero means no duration is known, so the length is left out rather than shown as
    // zero.
    if (!tracks.isEmpty() && total.count() > 0)
        parts << formatVideoDuration(total, l10n);
    return metaLine(parts);
}

}

AlbumDetailScreen::AlbumDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<AlbumDetailController>(id, repository)),
      m_favorites(makeDetailFavorites())
{
    setObjectName(QStringLiteral("album-detail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<AlbumDetailScreen> self(this);
    m_view = new DetailAsyncView(
        m_controller.get(),
        {.skeleton = [self] { return new DetailShimmer(DetailCoverShape::audio, 5, self->m_controller->seed(), self); },
         .hasData = [self] { return self->m_controller->album().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // Notifications during loading are skipped, because the like lookup needs to know whether an
    // album arrived.
    connect(m_controller.get(), &ChangeNotifier::changed, this, [this] {
        if (!m_controller->isLoading())
            refreshLiked();
    });
    // Comes after the connect above, so a notification sent while the load starts is not missed.
    startDetailLoad(*m_controller);
}

// Disposing here, in the destructor's body, happens before the unique_ptr member deletes the
// controller.
AlbumDetailScreen::~AlbumDetailScreen() { m_controller->dispose(); }

void AlbumDetailScreen::refreshLiked()
{
    QPointer<AlbumDetailScreen> self(this);
    // Without an album an empty id is passed in place of the page's own. The answer may come after
    // the screen is gone, hence the check on self.
    refreshDetailLike(this, m_controller->album() ? m_controller->id() : QString(), [self](bool liked) {
        if (self)
            self->setLiked(liked);
    });
}

// m_liked is stored even when there is no bar yet, because the next buildContent() takes the new
// bar's initial state from it.
void AlbumDetailScreen::setLiked(bool liked)
{
    m_liked = liked;
    if (m_bar)
        m_bar->setSaved(liked);
}

// Needs a loaded album, since the optional is dereferenced unchecked; the view's hasData callback
// tests for exactly that. Album and tracks are copied, so the closures below do not depend on the
// controller's later state.
QWidget *AlbumDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem album = *m_controller->album();
    const QList<MediaItem> tracks = m_controller->tracklist();
    const QString id = m_controller->id();
    const bool hasTracks = !tracks.isEmpty();
    QPointer<AlbumDetailScreen> self(this);

    // An empty album keeps its play button but disabled, and does not report downloads as
    // unavailable, since there is nothing to download.
    DetailActionBar::Options bar{.sectionId = QStringLiteral("detail:album:") + id + QStringLiteral(":actions"),
                                 .playLabel = l10n.detailPlayAll,
                                 .onPlay = [self] { self->playAll(); },
                                 .playEnabled = hasTracks,
                                 .saveMode = DetailSaveMode::favorite,
                                 .saved = m_liked,
                                 .downloadsUnavailable = hasTracks && !downloadsAvailable()};
    // For an empty album the shuffle and download callbacks stay unset.
    if (hasTracks) {
        bar.onShuffle = [self] { self->playAll(true); };
        bar.onDownload = [self] { self->downloadAllTracks(); };
    }
    if (m_favorites)
        bar.onSave = [self] { self->toggleSaved(); };
    if (const std::optional<QString> &artistId = album.artistId()) {
        // Captured by value below, because artistId ends with this block while the menu entry
        // lives on.
        const QString location = mediaDetailLocationFor(MediaKind::artist, *artistId);
        bar.menu << DetailMenuEntry{GlassGlyph::person, l10n.detailGoToArtist, [location] { openDetailLocation(location); }};
    }
    bar.menu << DetailMenuEntry{GlassGlyph::forward, l10n.detailShare,
                                [self, id] { shareDetailLink(self, QStringLiteral("/album/") + id); }};
    m_bar = new DetailActionBar(std::move(bar));

    // Stays empty when the album names no artist id, so the subtitle then gets no link.
    std::function<void()> onSubtitle;
    if (const std::optional<QString> &artistId = album.artistId()) {
        const QString location = mediaDetailLocationFor(MediaKind::artist, *artistId);
        onSubtitle = [location] { openDetailLocation(location); };
    }
    auto *hero = new DetailHero({.item = album,
                                 .title = album.title(),
                                 .subtitle = album.subtitle(),
                                 .onSubtitle = onSubtitle,
                                 .meta = albumMetaLine(tracks, album, l10n),
                                 .actionBar = m_bar,
                                 .cover = DetailCoverShape::audio});

    const std::optional<MediaItem> artist = m_controller->artist();
    const AudioRecommendationRails rails(QStringLiteral("detail:album:") + id, m_controller->related(),
                                         m_controller->fansAlsoLike());
    // The scaffold calls this with the layout it wants, after buildContent()'s locals may be gone,
    // so everything is captured by value. The localizations are looked up again for the same
    // reason.
    auto body = [self, album, tracks, id, artist, rails](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        QWidget *list;
        if (tracks.isEmpty()) {
            list = emptyTracklist(albumMetaLine(tracks, album, l10n));
        } else {
            list = new QWidget;
            auto *column = new QVBoxLayout(list);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            column->addWidget(albumMetaLine(tracks, album, l10n));
            QList<QWidget *> rows;
            for (int i = 0; i < tracks.size(); ++i) {
                const MediaItem track = tracks.at(i);
                // A tap plays the whole tracklist unshuffled from this row: the third row passes
                // start index 2. The subtitle shows only where it differs from the album's, as for
                // a track with a guest artist. A long press on download forces the choice of
                // method, a plain press does not.
                rows << new TrackRow(track, {.index = i,
                                             .onTap = [self, i] { self->playAll(false, i); },
                                             .showSubtitle = track.subtitle() != album.subtitle(),
                                             .onAddToPlaylist =
                                                 [self, track] { openAddToPlaylist(self, self->m_addToPlaylist, track); },
                                             .onDownload = [self, track] { self->downloadTrack(track, false); },
                                             .onDownloadLongPress = [self, track] { self->downloadTrack(track, true); },
                                             .downloadsUnavailable = !downloadsAvailable()});
            }
            column->addWidget(trackRowGroup(QStringLiteral("detail:album:") + id + QStringLiteral(":tracklist"), rows));
        }
        // With no tracks or no downloads the action is an empty function. The result must contain
        // a GlassSectionHeader, as the lookup below dereferences it; only the chip may be null.
        QWidget *tracklist = detailSection(l10n.detailTracklist, list, l10n.detailDownloadAll,
                                           tracks.isEmpty() || !downloadsAvailable()
                                               ? std::function<void()>()
                                               : [self] { self->downloadAllTracks(); },
                                           SectionHeaderActionRole::action);
        // "Download all" is where the album's bulb sets off.
        if (AppChip *downloadAll = tracklist->findChild<GlassSectionHeader *>()->actionChip())
            DownloadBulbNotification::markOrigin(downloadAll);
        // Null when the artist is not known, and still appended below, so the body's lists can
        // hold a null entry.
        QWidget *artistBlock =
            artist ? artistLinkSection(*artist, QStringLiteral("detail:album:") + id + QStringLiteral(":artist")) : nullptr;
        DetailBody result;
        // Two columns fill main and side, with the artist and rails beside the tracklist; one
        // column stacks the same blocks in that order.
        if (twoColumn) {
            result.main << tracklist;
            result.side << artistBlock << rails.buildDesktopSide();
        } else {
            result.oneColumn << tracklist << artistBlock << rails.buildMobile();
        }
        return result;
    };
    // The storage key includes the album id, so two albums do not share stored state.
    return new DetailScaffold({.documentTitle = album.title(),
                               .storageKey = QStringLiteral("audio-detail-album-") + id,
                               .artSeed = album.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

void AlbumDetailScreen::playAll(bool shuffle, int startIndex)
{
    playDetailItems(this, m_controller->tracklist(), {.startIndex = startIndex, .shuffle = shuffle});
}

void AlbumDetailScreen::downloadTrack(const MediaItem &track, bool forceMethodChoice)
{
    startReportingFailure(downloadFromDetail(this, track, {}, forceMethodChoice), QStringLiteral("track download"));
}

void AlbumDetailScreen::downloadAllTracks()
{
    // The zel:: prefix is required: inside the class the plain name finds this member, not the
    // free function.
    startReportingFailure(zel::downloadAllTracks(this, m_controller->id(), m_controller->tracklist()),
                          QStringLiteral("album download"));
}

// Asks for the opposite of m_liked but does not change it here; the bar follows when the callback
// reports the resulting state.
void AlbumDetailScreen::toggleSaved()
{
    if (!m_favorites || !m_controller->album())
        return;
    QPointer<AlbumDetailScreen> self(this);
    toggleDetailLike(this, *m_favorites, FavoriteMediaType::album, m_controller->id(), !m_liked,
                     QStringLiteral("album"), [self](bool liked) {
                         if (self)
                             self->setLiked(liked);
                     });
}

}

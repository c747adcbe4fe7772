/*
 * Shows one artist: a controller loads the data, a DetailAsyncView is given the placeholder and
 * content builders, and buildContent turns the loaded artist into a hero and a body. The body is a
 * function that makes its widgets for either one or two columns, working mostly on values copied
 * when the content was built. The follow state is kept in m_following, read back from the
 * favourites store after each toggle and pushed to the action bar once that exists. Play and
 * shuffle go through ArtistPlayAll, which hands its queue back to a callback set in the
 * constructor, while a tap on a popular track plays the loaded list directly.
 */
#include "ArtistDetailScreen.h"

#include "core/analytics/AnalyticsEvents.h"
#include "core/analytics/AnalyticsService.h"
#include "core/data/ActiveProfile.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/library/FavoritesService.h"
#include "core/models/MediaItem.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"
#include "DetailPageSupport.h"
#include "features/details/controllers/ArtistDetailController.h"
#include "features/details/controllers/ArtistPlayAll.h"
#include "features/details/data/ArtistFactsFormatters.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/widgets/AboutCard.h"
#include "features/details/widgets/ArtistCatalogSection.h"
#include "features/details/widgets/ArtistSections.h"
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

ArtistDetailScreen::ArtistDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent)
    : QWidget(parent), m_repository(repository), m_controller(std::make_unique<ArtistDetailController>(id, repository)),
      m_favorites(makeDetailFavorites())
{
    setObjectName(QStringLiteral("artist-detail"));
    // A QPointer turns null when the page is destroyed, so a callback that runs later can test it
    // instead of using a dangling this.
    QPointer<ArtistDetailScreen> self(this);
    m_playAll = std::make_unique<ArtistPlayAll>(repository, demoPlayback(),
                                                [self](const QList<MediaItem> &queue, bool shuffle) {
                                                    // Drops a queue that is handed over once the page is
                                                    // gone.
                                                    if (self)
                                                        playDetailItems(self, queue, {.shuffle = shuffle});
                                                });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content callback ends in buildContent, which dereferences the artist without a check, so
    // hasData has to report exactly whether that optional is filled.
    m_view = new DetailAsyncView(
        m_controller.get(),
        {.skeleton = [self] { return new DetailShimmer(DetailCoverShape::circle, 5, self->m_controller->seed(), self); },
         .hasData = [self] { return self->m_controller->artist().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // Needs only the id and the favourites, not the loaded artist. There is no bar yet, so this
    // just sets m_following, which buildContent later passes on as the bar's first saved state.
    refreshFollowing();
    // Comes last so that the view and the follow state are in place however soon the load
    // finishes.
    startDetailLoad(*m_controller);
}

// The destructor body runs before the members are destroyed, so dispose() is called on a
// controller that is still whole.
ArtistDetailScreen::~ArtistDetailScreen() { m_controller->dispose(); }

// Takes the follow state from the store, under the active profile and the follow id derived from
// the artist id. It can run before or after the content is built.
void ArtistDetailScreen::refreshFollowing()
{
    // Without a favourites service the expression stops at the first operand and the page counts
    // as not following.
    m_following = m_favorites &&
                  m_favorites->contains(activeProfileId().value(), FavoritesService::followId(m_controller->id()));
    if (m_bar)
        m_bar->setSaved(m_following);
}

// Requires a loaded artist. The body function outlives this call, so it captures copies of the
// values it needs and no references to locals.
QWidget *ArtistDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem artist = *m_controller->artist();
    const QString id = m_controller->id();
    const QString prefix = QStringLiteral("detail:artist:") + id;
    const QList<MediaItem> top = m_controller->topSongs();
    QPointer<ArtistDetailScreen> self(this);

    DetailActionBar::Options bar{.sectionId = prefix + QStringLiteral(":actions"),
                                 .playLabel = l10n.detailPlay,
                                 .onPlay = [self] { self->playAll(false); },
                                 .playEnabled = !top.isEmpty(),
                                 .saveMode = DetailSaveMode::follow,
                                 .saved = m_following,
                                 .menu = {{GlassGlyph::forward, l10n.detailShare,
                                           [self, id] { shareDetailLink(self, QStringLiteral("/artist/") + id); }}}};
    // With no top songs onShuffle stays unset, matching playEnabled, which is false in the same
    // case.
    if (!top.isEmpty())
        bar.onShuffle = [self] { self->playAll(true); };
    // Without a favourites service there is nothing to store a follow in, so the bar gets no save
    // action.
    if (m_favorites)
        bar.onSave = [self] { self->toggleFollow(); };
    // The pointer is kept so that refreshFollowing can update the bar after a toggle; building the
    // content again replaces it with the new bar.
    m_bar = new DetailActionBar(std::move(bar));
    // A missing profile counts as 0 listeners, and 0 leaves the subtitle empty instead of
    // announcing no listeners.
    const qint64 listeners = m_controller->profile() ? m_controller->profile()->listeners() : 0;
    auto *hero = new DetailHero({.item = artist,
                                 .title = artist.title(),
                                 .subtitle = listeners > 0 ? l10n.detailMonthlyListeners(formatCompactCount(listeners, l10n))
                                                           : QString(),
                                 .actionBar = m_bar,
                                 .cover = DetailCoverShape::circle});

    const ArtistFacts facts = m_controller->facts();
    // Trimming makes a biography of nothing but spaces count as empty, which the three isEmpty()
    // tests in the about card rely on.
    const QString bio = selectArtistBio(m_controller->profile() ? std::optional<QString>(m_controller->profile()->bio())
                                                                : std::nullopt,
                                        facts.bioEn, l10n.localeName.toString())
                            .trimmed();
    const QList<MediaItem> related = m_controller->relatedArtists();
    // Capturing the address keeps the repository from being copied into the closure. The page
    // holds it by reference as well, so it has to outlive the page.
    const DetailRepository *repository = &m_repository;
    // Makes new widgets on each call, for the layout asked for; nothing built here is kept from
    // one call to the next.
    auto body = [self, artist, prefix, top, facts, bio, related, repository, id](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        auto *popular = new QWidget;
        auto *column = new QVBoxLayout(popular);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // The count is that of the loaded top songs, not of the artist's whole catalogue.
        column->addWidget(detailPadded(
            metaLine({detailGenre(artist.genre(), l10n), l10n.detailTrackCount(top.size())}), 0));
        if (top.isEmpty()) {
            column->addWidget(detailEmptyNote(GlassGlyph::musicNote, l10n.detailNoTracks));
        } else {
            QList<QWidget *> rows;
            for (int i = 0; i < top.size(); ++i) {
                // The playlist action holds its own copy of the track. The tap holds only the
                // index, which playTop looks up in the controller's current top songs; rows and
                // list share the same order, so row 0 starts at song 0.
                const MediaItem track = top.at(i);
                rows << new TrackRow(track, {.index = i,
                                             .onTap = [self, i] { self->playTop(i); },
                                             .onAddToPlaylist = [self, track] {
                                                 openAddToPlaylist(self, self->m_addToPlaylist, track);
                                             }});
            }
            column->addWidget(trackRowGroup(prefix + QStringLiteral(":tracks"), rows));
        }
        QWidget *popularSection = detailSection(l10n.detailPopularTracks, popular);
        auto *catalogue = new ArtistCatalogSection(id, *repository);
        // An empty biography changes three things together: the placeholder text is shown, the
        // flag is false, and the AI note stays empty even if the facts say the text was generated.
        QWidget *about = detailSection(
            l10n.detailAbout,
            detailPadded(new AboutCard(artist, bio.isEmpty() ? l10n.detailNoBiography.toString() : bio, !bio.isEmpty(),
                                       facts.bioGenerated && !bio.isEmpty() ? l10n.detailAiSummary.toString() : QString()),
                         0));
        // With no related artists the null pointer still goes into the lists below, in the place
        // the rail would have had.
        QWidget *fans = related.isEmpty() ? nullptr
                                          : detailRail(l10n.detailFansAlsoLike, related, prefix + QStringLiteral(":related"));
        QWidget *factsRow = buildArtistFactsRow(facts);
        // Uses the page width at the moment the body is built, or 0 if the page is gone.
        QWidget *genres = buildArtistGenresRow(facts.genres, self ? self->width() : 0);
        QWidget *aliases = buildArtistAliasesSection(facts.aliases);
        DetailBody result;
        // Two columns move the biography and aliases to the side. In one column they come after
        // the catalogue, so the related artists stay last.
        if (twoColumn) {
            result.main << factsRow << genres << popularSection << catalogue << fans;
            result.side << about << aliases;
        } else {
            result.oneColumn << factsRow << genres << popularSection << catalogue << about << aliases << fans;
        }
        return result;
    };
    return new DetailScaffold({.documentTitle = artist.title(),
                               .storageKey = QStringLiteral("detail-artist-") + id,
                               .artSeed = artist.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

// Hands over the loaded top songs along with the id. Playback does not start here: the queue comes
// back through the callback given to ArtistPlayAll in the constructor.
void ArtistDetailScreen::playAll(bool shuffle)
{
    if (m_controller->id().isEmpty())
        return;
    startReportingFailure(m_playAll->playAll(m_controller->id(), m_controller->topSongs(), shuffle),
                          QStringLiteral("artist play-all"));
}

void ArtistDetailScreen::playTop(int index)
{
    playDetailItems(this, m_controller->topSongs(), {.startIndex = index});
}

// Reads the state back from the store instead of flipping m_following, so the page shows what was
// really saved.
void ArtistDetailScreen::toggleFollow()
{
    if (!m_favorites)
        return;
    const QString followId = FavoritesService::followId(m_controller->id());
    m_favorites->toggle(activeProfileId().value(), followId);
    refreshFollowing();
    // Has to follow refreshFollowing, since m_following must already hold the new state: a first
    // follow is logged as true, the next toggle as false.
    if (AnalyticsService *analytics = appAnalytics())
        analytics->logLibraryChange(m_following, m_controller->id(), QStringLiteral("artist"), LibraryList::follows);
}

}

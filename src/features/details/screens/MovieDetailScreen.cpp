/*
 * Shows one movie on top of VideoDetailPage, which is given the controller by start() and calls
 * back through loadedTitle and buildContent. Two questions shape the page: whether the movie is
 * playable, and whether the watch history has an entry to resume. The answers choose the play
 * label, the continue banner and the start position. Playing asks both again at the time of the
 * press, so it does not depend on what was true when the content was built.
 */
#include "MovieDetailScreen.h"

#include "core/downloads/DownloadAvailability.h"
#include "DetailPageSupport.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/models/MediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "features/details/controllers/MovieDetailController.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/data/ResumeProbe.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailScaffold.h"
#include "features/details/widgets/DetailSections.h"
#include "features/details/widgets/RelatedTileList.h"
#include "features/details/widgets/VideoDetailWidgets.h"
#include "features/details/widgets/VideoTitles.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QPointer>

namespace zel {

MovieDetailScreen::MovieDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe,
                                     QWidget *parent)
    : VideoDetailPage(id, probe, parent), m_controller(std::make_unique<MovieDetailController>(id, repository))
{
    // start() is called from here and not from the base constructor, because virtual calls made
    // during base construction would not reach this class's loadedTitle and buildContent, and
    // m_controller would not exist yet.
    setObjectName(QStringLiteral("movie-detail"));
    MovieDetailController *controller = m_controller.get();
    start(*controller, 4, [controller] { return controller->seed(); });
}

// Runs while m_controller is still whole; the member itself is destroyed after this body.
MovieDetailScreen::~MovieDetailScreen() { m_controller->dispose(); }

std::optional<MediaItem> MovieDetailScreen::loadedTitle() const { return m_controller->movie(); }

// A premium movie counts as playable even without a source, so a press on it goes on to the gated
// entry. Only a movie with neither, or one not loaded yet, is refused here.
bool MovieDetailScreen::playable() const
{
    const std::optional<MediaItem> &movie = m_controller->movie();
    return movie && (movie->source() || movie->isPremium());
}

// The probe decides first whether the title can be resumed; an entry that exists but fails that
// test is treated as no entry.
std::optional<WatchHistoryEntry> MovieDetailScreen::resumableEntry() const
{
    if (!probe()->isResumable(m_controller->id()))
        return std::nullopt;
    return probe()->entryFor(m_controller->id());
}

// Requires a loaded movie, since the optional is dereferenced without a check. The closures below
// keep copies of the movie, id and entry.
QWidget *MovieDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem movie = *m_controller->movie();
    const QString id = m_controller->id();
    QPointer<MovieDetailScreen> self(this);
    const std::optional<WatchHistoryEntry> entry = resumableEntry();
    // Zero stands for an unknown length, and the facts line then leaves it out.
    const std::chrono::microseconds duration =
        movie.source() ? movie.source()->duration() : std::chrono::microseconds{0};

    // The order of the tests matters: an unplayable movie is labelled as not available even if it
    // has a resumable entry. onPlay is set in either case, because play() answers an unplayable
    // movie with a toast.
    DetailActionBar::Options bar{.sectionId = QStringLiteral("detail:movie:") + id + QStringLiteral(":actions"),
                                 .playLabel = !playable() ? l10n.detailNotAvailable
                                              : entry     ? l10n.detailResume
                                                          : l10n.detailPlayNow,
                                 .onPlay = [self] { self->play(); },
                                 .onDownload = [self] { self->download(false); },
                                 .onDownloadLongPress = [self] { self->download(true); },
                                 .downloadsUnavailable = !downloadsAvailable()};
    // A long press forces the choice of play method but still resumes, as fromStart keeps its
    // default of false.
    if (playable())
        bar.onPlayLongPress = [self] { self->play(true); };
    // Has to come before the options are moved into the action bar further down, or the My List
    // and menu entries would be lost.
    addWatchlistActions(bar, movie, QStringLiteral("/movie/") + id);

    QStringList facts{detailYear(movie.year(), l10n), detailGenre(movie.genre(), l10n)};
    if (duration.count() > 0)
        facts << formatVideoDuration(duration, l10n);
    // Empty facts are removed before joining so that no separator is left without text beside it:
    // a year and a length without a genre give two facts and one separator.
    QStringList shownFacts;
    for (const QString &fact : facts)
        if (!fact.isEmpty())
            shownFacts << fact;
    auto *hero = new DetailHero({.item = movie,
                                 .title = movie.title(),
                                 .subtitle = joinIsolated(shownFacts, factSeparator(appLocalizations())),
                                 .actionBar = new DetailActionBar(std::move(bar)),
                                 .cover = DetailCoverShape::poster});

    // The banner shows the entry as it was when the content was built, while pressing it calls
    // play(), which asks the probe for the position again.
    auto body = [self, movie, id, entry](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        QList<QWidget *> main;
        // The position must be above zero, so an entry at the very start gives no banner.
        if (entry && entry->positionMs > 0)
            main << detailPadded(new ContinueBanner(movie.artSeed(), l10n.detailContinueWatching,
                                              elapsedLabel(*entry, movie, l10n), entry->pct(),
                                              [self] { self->play(); }),
                           28);
        // The year, genre and length are the hero's line; the body does not repeat them.
        main << detailPadded(advisoryChips(movie.advisories()), 14);
        if (movie.description() && !movie.description()->isEmpty()) {
            main << synopsisSection(*movie.description());
        }
        if (const std::optional<MediaSource> &trailer = movie.trailerSource()) {
            // A trailer of unknown length gets an empty label instead of a zero time.
            const QString label =
                trailer->duration().count() > 0 ? formatTrackDuration(trailer->duration(), l10n) : QString();
            main << detailSection(l10n.detailTrailer,
                                  detailPadded(new TrailerTile(movie.artSeed(), label,
                                                         [self, movie] { playDetailTrailer(self, movie); }),
                                         0));
        }
        // Read from the controller at each call and not captured, so the page must still exist
        // when the body is built.
        const QList<MediaItem> related = self->m_controller->related();
        const QString key = QStringLiteral("detail:movie:") + id + QStringLiteral(":related");
        DetailBody result;
        // Related titles form a tile list in the side column, or a rail after everything else in
        // one column. The "-side" suffix gives the two forms different keys.
        if (twoColumn) {
            result.main = main;
            if (!related.isEmpty())
                result.side << detailSection(l10n.detailMoreLikeThis, relatedTileList(related, key + QStringLiteral("-side")));
        } else {
            result.oneColumn = main;
            if (!related.isEmpty())
                result.oneColumn << detailRail(l10n.detailMoreLikeThis, related, key);
        }
        return result;
    };
    return new DetailScaffold({.documentTitle = movie.title(),
                               .storageKey = QStringLiteral("detail-movie-") + id,
                               .artSeed = movie.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

// Needs no loaded movie: playable() is false without one, and the toast then returns before the
// optional is dereferenced.
void MovieDetailScreen::play(bool forceMethodChoice, bool fromStart)
{
    if (!playable()) {
        GlassToast::show(this, appLocalizations().detailNoStream);
        return;
    }
    const MediaItem movie = *m_controller->movie();
    GatedPlayOptions options{.advisories = movie.advisories(), .forcePlayMethodChoice = forceMethodChoice};
    // startAt is set only for a resumable entry that the caller did not ask to skip. The stored
    // position is in milliseconds, so 90000 starts at one minute thirty.
    if (const std::optional<WatchHistoryEntry> entry = resumableEntry(); entry && !fromStart)
        options.startAt = std::chrono::milliseconds(entry->positionMs);
    playDetailItems(this, {movie}, options);
}

// Does nothing until the movie is loaded. It does not test playable(), which guards only playback.
void MovieDetailScreen::download(bool forceMethodChoice)
{
    if (const std::optional<MediaItem> &movie = m_controller->movie())
        startReportingFailure(downloadFromDetail(this, *movie, {}, forceMethodChoice), QStringLiteral("movie download"));
}

}

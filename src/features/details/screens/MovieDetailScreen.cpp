#include "MovieDetailScreen.h"

#include "DetailPageSupport.h"
#include "core/data/ActiveProfile.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "features/details/controllers/MovieDetailController.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/data/ResumeProbe.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/widgets/DetailAsyncView.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailScaffold.h"
#include "features/details/widgets/DetailSections.h"
#include "features/details/widgets/DetailShimmer.h"
#include "features/details/widgets/RelatedTileList.h"
#include "features/details/widgets/VideoDetailWidgets.h"
#include "features/details/widgets/VideoTitles.h"
#include "features/library/data/WatchlistService.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassToast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

MovieDetailScreen::MovieDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe,
                                     QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<MovieDetailController>(id, repository)),
      m_ownProbe(probe ? nullptr : std::make_unique<ResumeProbe>()), m_probe(probe ? probe : m_ownProbe.get()),
      m_watchlist(makeDetailWatchlist())
{
    setObjectName(QStringLiteral("movie-detail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<MovieDetailScreen> self(this);
    m_view = new DetailAsyncView(
        m_controller.get(),
        {.skeleton = [self] { return new DetailShimmer(DetailCoverShape::poster, 4, self->m_controller->seed(), self); },
         .hasData = [self] { return self->m_controller->movie().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // Resume labels follow the watch history.
    connect(m_probe, &ChangeNotifier::changed, m_view, &DetailAsyncView::rebuild);
    refreshWatchlist();
    startDetailLoad(*m_controller);
}

MovieDetailScreen::~MovieDetailScreen()
{
    m_controller->dispose();
    if (m_ownProbe)
        m_ownProbe->dispose();
}

void MovieDetailScreen::refreshWatchlist()
{
    m_inWatchlist = m_watchlist && m_watchlist->contains(activeProfileId().value(), m_controller->id());
}

bool MovieDetailScreen::playable() const
{
    const std::optional<MediaItem> &movie = m_controller->movie();
    return movie && (movie->source() || movie->isPremium());
}

std::optional<WatchHistoryEntry> MovieDetailScreen::resumableEntry() const
{
    if (!m_probe->isResumable(m_controller->id()))
        return std::nullopt;
    return m_probe->entryFor(m_controller->id());
}

QWidget *MovieDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem movie = *m_controller->movie();
    const QString id = m_controller->id();
    QPointer<MovieDetailScreen> self(this);
    const std::optional<WatchHistoryEntry> entry = resumableEntry();
    const std::chrono::microseconds duration =
        movie.source() ? movie.source()->duration() : std::chrono::microseconds{0};

    DetailActionBar::Options bar{.sectionId = QStringLiteral("detail:movie:") + id + QStringLiteral(":actions"),
                                 .playLabel = !playable() ? l10n.detailNotAvailable
                                              : entry     ? l10n.detailResume
                                                          : l10n.detailPlayNow,
                                 .onPlay = [self] { self->play(); },
                                 .saveMode = DetailSaveMode::watchlist,
                                 .saved = m_inWatchlist,
                                 .onDownload = [self] { self->download(false); },
                                 .onDownloadLongPress = [self] { self->download(true); },
                                 .menu = videoMenuEntries(this, movie, QStringLiteral("/movie/") + id, bool(m_watchlist),
                                                          m_inWatchlist, [self] { self->toggleWatchlist(); })};
    if (playable())
        bar.onPlayLongPress = [self] { self->play(true); };
    if (m_watchlist)
        bar.onSave = [self] { self->toggleWatchlist(); };

    QStringList facts{detailYear(movie.year(), l10n), movie.genre().value_or(QString())};
    if (duration.count() > 0)
        facts << formatVideoDuration(duration, l10n);
    QStringList shownFacts;
    for (const QString &fact : facts)
        if (!fact.isEmpty())
            shownFacts << fact;
    auto *hero = new DetailHero({.item = movie,
                                 .title = movie.title(),
                                 .subtitle = shownFacts.join(QStringLiteral(" · ")),
                                 .actionBar = new DetailActionBar(std::move(bar)),
                                 .cover = DetailCoverShape::poster});

    auto body = [self, movie, id, entry, facts](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        QList<QWidget *> main;
        if (entry && entry->positionMs > 0)
            main << detailPadded(new ContinueBanner(movie.artSeed(), l10n.detailContinueWatching,
                                              elapsedLabel(*entry, movie, l10n), entry->pct(),
                                              [self] { self->play(); }),
                           28);
        main << detailPadded(metaLine(facts), 28) << detailPadded(advisoryChips(movie.advisories()), 14);
        if (movie.description() && !movie.description()->isEmpty()) {
            auto *synopsis = new GlassLabel(*movie.description(), 15);
            synopsis->setLines(GlassLabel::Lines::wrap);
            synopsis->setAlpha(0.7);
            main << detailSection(l10n.detailSynopsis, detailPadded(synopsis, 0));
        }
        if (const std::optional<MediaSource> &trailer = movie.trailerSource()) {
            const QString label =
                trailer->duration().count() > 0 ? formatTrackDuration(trailer->duration(), l10n) : QString();
            main << detailSection(l10n.detailTrailer,
                                  detailPadded(new TrailerTile(movie.artSeed(), label,
                                                         [self, movie] { playDetailTrailer(self, movie); }),
                                         0));
        }
        const QList<MediaItem> related = self->m_controller->related();
        const QString key = QStringLiteral("detail:movie:") + id + QStringLiteral(":related");
        DetailBody result;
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

void MovieDetailScreen::play(bool forceMethodChoice, bool fromStart)
{
    if (!playable()) {
        GlassToast::show(this, appLocalizations().detailNoStream);
        return;
    }
    const MediaItem movie = *m_controller->movie();
    GatedPlayOptions options{.advisories = movie.advisories(), .forcePlayMethodChoice = forceMethodChoice};
    if (const std::optional<WatchHistoryEntry> entry = resumableEntry(); entry && !fromStart)
        options.startAt = std::chrono::milliseconds(entry->positionMs);
    playDetailItems(this, {movie}, options);
}

void MovieDetailScreen::download(bool forceMethodChoice)
{
    if (const std::optional<MediaItem> &movie = m_controller->movie())
        startReportingFailure(downloadFromDetail(this, *movie, {}, forceMethodChoice), QStringLiteral("movie download"));
}

void MovieDetailScreen::toggleWatchlist()
{
    const std::optional<MediaItem> &movie = m_controller->movie();
    if (!m_watchlist || !movie)
        return;
    QPointer<MovieDetailScreen> self(this);
    toggleDetailWatchlist(this, *m_watchlist, *movie, !m_inWatchlist, [self](bool) {
        if (!self)
            return;
        self->refreshWatchlist();
        self->m_view->rebuild();
    });
}

}

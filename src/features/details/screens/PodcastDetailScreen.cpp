/*
 * Shows one podcast with its episodes and related podcasts. The constructor starts two independent
 * requests, one for the podcast and one for the liked state, and the page works whichever answers
 * first. The liked state is stored in m_liked and copied to the action bar by setLiked, the one
 * place that changes it after construction. Once the podcast is loaded, buildContent makes the
 * hero and a body function whose closures own copies of the lists, and downloads from the hero and
 * from episode rows meet in downloadItem.
 */
#include "PodcastDetailScreen.h"

#include "core/downloads/DownloadAvailability.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/FavoritesService.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/models/MediaItem.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"
#include "DetailPageSupport.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/controllers/PodcastDetailController.h"
#include "features/details/data/DetailFormatters.h"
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

PodcastDetailScreen::PodcastDetailScreen(const QString &id, const DetailRepository &repository, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<PodcastDetailController>(id, repository)),
      m_favorites(makeDetailFavorites())
{
    setObjectName(QStringLiteral("podcast-detail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Held weakly because the like refresh below can answer after the page has been closed.
    QPointer<PodcastDetailScreen> self(this);
    // hasData guards buildContent, which dereferences the podcast without testing it.
    m_view = new DetailAsyncView(
        m_controller.get(),
        {.skeleton = [self] { return new DetailShimmer(DetailCoverShape::square, 5, self->m_controller->seed(), self); },
         .hasData = [self] { return self->m_controller->podcast().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // May call back at once, as it does for an empty id, or later. Early on there is no bar, so
    // setLiked only stores the value and buildContent picks it up through .saved; later it updates
    // the bar directly.
    refreshDetailLike(this, id, [self](bool liked) {
        if (self)
            self->setLiked(liked);
    });
    // Started after the view exists, so the view is there for whatever the load reports.
    startDetailLoad(*m_controller);
}

// Called while the controller is still alive, since members are destroyed only after the
// destructor body.
PodcastDetailScreen::~PodcastDetailScreen() { m_controller->dispose(); }

void PodcastDetailScreen::setLiked(bool liked)
{
    m_liked = liked;
    if (m_bar)
        m_bar->setSaved(liked);
}

// Requires a loaded podcast. The values used by the actions and the body are copied, because those
// closures run after this function has returned.
QWidget *PodcastDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem podcast = *m_controller->podcast();
    const QString id = m_controller->id();
    const QString prefix = QStringLiteral("detail:podcast:") + id;
    QPointer<PodcastDetailScreen> self(this);

    // The main play button plays the podcast item itself, not the episode list; episodes are
    // played from their rows. Both download actions use the same method, and the long press passes
    // true to force the choice of method.
    DetailActionBar::Options bar{
        .sectionId = prefix + QStringLiteral(":actions"),
        .playLabel = l10n.detailPlayNow,
        .onPlay = [self, podcast] { playDetailItems(self, {podcast}); },
        .saveMode = DetailSaveMode::favorite,
        .saved = m_liked,
        .onDownload = [self, podcast] { self->downloadItem(podcast, false); },
        .onDownloadLongPress = [self, podcast] { self->downloadItem(podcast, true); },
        .downloadsUnavailable = !downloadsAvailable(),
        .menu = {{GlassGlyph::queue, l10n.detailAddToQueue, [podcast] { demoPlayback().addToQueue(podcast); }},
                 {GlassGlyph::forward, l10n.detailShare,
                  [self, id] { shareDetailLink(self, QStringLiteral("/podcast/") + id); }}}};
    // Without a favourites service the bar gets no save action.
    if (m_favorites)
        bar.onSave = [self] { self->toggleSaved(); };
    // Kept so that a like answer or a toggle arriving later can update the bar.
    m_bar = new DetailActionBar(std::move(bar));
    auto *hero = new DetailHero({.item = podcast,
                                 .title = podcast.title(),
                                 .subtitle = podcast.subtitle(),
                                 .actionBar = m_bar,
                                 .cover = DetailCoverShape::square});

    const QList<MediaItem> episodes = m_controller->episodes();
    const QList<MediaItem> similar = m_controller->relatedPodcasts();
    auto body = [self, podcast, prefix, episodes, similar](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        // Zero stands for no source or an unknown length, and becomes an empty string in the meta
        // line.
        const std::chrono::microseconds duration =
            podcast.source() ? podcast.source()->duration() : std::chrono::microseconds{0};
        QList<QWidget *> blocks{detailPadded(
            metaLine({duration.count() > 0 ? formatTrackDuration(duration, l10n) : QString(),
                      detailGenre(podcast.genre(), l10n)}),
            0)};
        // Without episodes the whole section is left out, heading included; the related rail below
        // follows the same rule.
        if (!episodes.isEmpty()) {
            QList<QWidget *> rows;
            for (int i = 0; i < episodes.size(); ++i) {
                // The download actions keep this copy. The tap keeps the full list with the row's
                // index, so tapping the third row passes all episodes with a start index of 2.
                const MediaItem episode = episodes.at(i);
                rows << new TrackRow(episode, {.index = i,
                                               .onTap = [self, episodes, i] {
                                                   if (self)
                                                       playDetailItems(self, episodes, {.startIndex = i});
                                               },
                                               .onDownload = [self, episode] { self->downloadItem(episode, false); },
                                               .onDownloadLongPress = [self, episode] { self->downloadItem(episode, true); },
                                               .downloadsUnavailable = !downloadsAvailable()});
            }
            blocks << detailSection(l10n.detailEpisodes, trackRowGroup(prefix + QStringLiteral(":episodes"), rows));
        }
        if (!similar.isEmpty())
            blocks << detailRail(l10n.detailMorePodcasts, similar, prefix + QStringLiteral(":related"));
        // Both operands are lists of the same type, so the conditional yields a reference and the
        // assignment writes into the chosen one. With two columns the side list stays empty.
        DetailBody result;
        (twoColumn ? result.main : result.oneColumn) = blocks;
        return result;
    };
    return new DetailScaffold({.documentTitle = podcast.title(),
                               .storageKey = QStringLiteral("detail-podcast-") + id,
                               .artSeed = podcast.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

// Serves the podcast and its episodes alike. The download is not awaited, and a failure is
// reported under this label.
void PodcastDetailScreen::downloadItem(const MediaItem &item, bool forceMethodChoice)
{
    startReportingFailure(downloadFromDetail(this, item, {}, forceMethodChoice), QStringLiteral("podcast download"));
}

// Does nothing before the podcast is loaded or without a favourites service.
void PodcastDetailScreen::toggleSaved()
{
    if (!m_favorites || !m_controller->podcast())
        return;
    QPointer<PodcastDetailScreen> self(this);
    // Asks for the opposite of the shown state, so an unliked podcast passes true. m_liked is not
    // changed here but in the callback, which keeps the page in step with the state the toggle
    // reports.
    toggleDetailLike(this, *m_favorites, FavoriteMediaType::podcast, m_controller->id(), !m_liked,
                     QStringLiteral("podcast"), [self](bool liked) {
                         if (self)
                             self->setLiked(liked);
                     });
}

}

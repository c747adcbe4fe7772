/*
 * Common base of video title pages: it holds the resume probe, the watchlist state and the async
 * view, while a subclass supplies the controller, loadedTitle() and buildContent(). The subclass
 * calls start() from its constructor and addWatchlistActions() while building its content. A
 * change in the probe or a watchlist toggle rebuilds the view.
 */
#include "VideoDetailPage.h"

#include "core/data/ActiveProfile.h"
#include "core/library/WatchlistService.h"
#include "core/models/MediaItem.h"
#include "DetailPageSupport.h"
#include "features/details/controllers/DetailControllerBase.h"
#include "features/details/data/ResumeProbe.h"
#include "features/details/widgets/DetailAsyncView.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailShimmer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

// A probe passed in is borrowed; null makes the page create its own. m_ownProbe must be declared
// before m_probe, whose initializer reads it.
VideoDetailPage::VideoDetailPage(const QString &id, ResumeProbe *probe, QWidget *parent)
    : QWidget(parent), m_id(id), m_ownProbe(probe ? nullptr : std::make_unique<ResumeProbe>()),
      m_probe(probe ? probe : m_ownProbe.get()), m_watchlist(makeDetailWatchlist())
{
}

VideoDetailPage::~VideoDetailPage()
{
    // Only the page's own probe is disposed; a borrowed one stays with its owner.
    if (m_ownProbe)
        m_ownProbe->dispose();
}

void VideoDetailPage::start(DetailControllerBase &controller, int skeletonRows,
                            std::function<std::optional<MediaItem>()> seed)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<VideoDetailPage> self(this);
    m_view = new DetailAsyncView(
        &controller,
        {.skeleton = [self, skeletonRows, seed] { return new DetailShimmer(DetailCoverShape::poster, skeletonRows, seed(), self); },
         .hasData = [self] { return self->loadedTitle().has_value(); },
         .content = [self] { return self->buildContent(); }},
        this);
    layout->addWidget(m_view);
    // Resume labels follow the watch history.
    connect(m_probe, &ChangeNotifier::changed, m_view, &DetailAsyncView::rebuild);
    // Read before loading so the first bar built already has the right saved state.
    refreshWatchlist();
    startDetailLoad(controller);
}

// False when there is no watchlist service; otherwise looked up by active profile and page id.
void VideoDetailPage::refreshWatchlist()
{
    m_inWatchlist = m_watchlist && m_watchlist->contains(activeProfileId().value(), m_id);
}

void VideoDetailPage::addWatchlistActions(DetailActionBar::Options &bar, const MediaItem &title, const QString &sharePath)
{
    QPointer<VideoDetailPage> self(this);
    bar.saveMode = DetailSaveMode::watchlist;
    bar.saved = m_inWatchlist;
    if (m_watchlist)
        bar.onSave = [self] { self->toggleWatchlist(); };
    bar.menu = videoMenuEntries(this, title, sharePath, bool(m_watchlist), m_inWatchlist, [self] { self->toggleWatchlist(); });
}

void VideoDetailPage::toggleWatchlist()
{
    const std::optional<MediaItem> title = loadedTitle();
    if (!m_watchlist || !title)
        return;
    QPointer<VideoDetailPage> self(this);
    // The reported value is ignored in favor of asking the service again. The rebuild is needed
    // because bar and menu hold copies of the old state.
    toggleDetailWatchlist(this, *m_watchlist, *title, !m_inWatchlist, [self](bool) {
        if (!self)
            return;
        self->refreshWatchlist();
        self->m_view->rebuild();
    });
}

}

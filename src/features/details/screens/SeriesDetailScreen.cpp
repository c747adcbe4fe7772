/*
 * Builds the page of one series on top of VideoDetailPage, which holds the resume probe, the
 * watchlist state and the async view. The constructor creates the controller and passes it to
 * start(); once loadedTitle() has a value, buildContent() can lay out the hero, the action bar and
 * the body. Episode playback from the bar, the resume banner or an episode row ends in gate(),
 * while downloads go through downloadEpisode(). Watch history comes in through the probe and
 * decides the main button's label, the progress values and the start position.
 */
#include "SeriesDetailScreen.h"

#include "DetailPageSupport.h"
#include "core/downloads/DownloadAvailability.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/MediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "features/details/controllers/SeriesDetailController.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/data/ResumeProbe.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailScaffold.h"
#include "features/details/widgets/DetailSections.h"
#include "features/details/widgets/RelatedTileList.h"
#include "features/details/widgets/VideoDetailWidgets.h"
#include "core/focus/SectionFocusScope.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

SeriesDetailScreen::SeriesDetailScreen(const QString &id, const DetailRepository &repository, ResumeProbe *probe,
                                       QWidget *parent)
    : VideoDetailPage(id, probe, parent), m_controller(std::make_unique<SeriesDetailController>(id, repository))
{
    // start() is called here and not in the base constructor because its callbacks reach
    // loadedTitle() and buildContent(), which are virtual and read m_controller; both are in place
    // only by now.
    setObjectName(QStringLiteral("series-detail"));
    SeriesDetailController *controller = m_controller.get();
    start(*controller, 6, [controller] { return controller->seed(); });
}

// The controller is disposed while still whole, then freed with the members; the view is a child
// widget and goes later, in the QWidget destructor.
SeriesDetailScreen::~SeriesDetailScreen() { m_controller->dispose(); }

// Doubles as the "has data" test that start() gives the view, so buildContent() relies on this
// value being set.
std::optional<MediaItem> SeriesDetailScreen::loadedTitle() const { return m_controller->series(); }

QString SeriesDetailScreen::primaryLabel() const
{
    const AppLocalizations &l10n = appLocalizations();
    ResumeProbe *probe = this->probe();
    // Asks the same question as playPrimary(), so the label and the action agree: with a resumable
    // episode the button says resume and resumes it, otherwise both mean playing from the start.
    return m_controller->firstResumable([probe](const QString &id) { return probe->isResumable(id); })
               ? l10n.detailResume
               : l10n.detailPlayFromStart;
}

QWidget *SeriesDetailScreen::buildContent()
{
    const AppLocalizations &l10n = appLocalizations();
    // Taken as a copy so the callbacks below can hold the series by value, whatever the controller
    // loads later.
    const MediaItem series = *m_controller->series();
    const QString id = m_controller->id();
    // Root of the section ids on this page; for id 42 the bar gets "detail:series:42:actions". The
    // other sections add their own suffix, which keeps them distinct.
    const QString prefix = QStringLiteral("detail:series:") + id;
    QPointer<SeriesDetailScreen> self(this);
    ResumeProbe *probe = this->probe();

    DetailActionBar *bar = nullptr;
    // With no visible episodes the bar stays null and the hero is given none. That also leaves out
    // the watchlist button and the menu, since both are set on the same options.
    if (!m_controller->visibleEpisodes().isEmpty()) {
        DetailActionBar::Options options{
            .sectionId = prefix + QStringLiteral(":actions"),
            .playLabel = primaryLabel(),
            .onPlay = [self] { self->playPrimary(); },
            .onPlayLongPress = [self] { self->playPrimary(true); }};
        // Has to run before the options are moved into the bar on the next line.
        addWatchlistActions(options, series, QStringLiteral("/series/") + id);
        bar = new DetailActionBar(std::move(options));
    }
    const QStringList facts{detailYear(series.year(), l10n), detailGenre(series.genre(), l10n),
                            l10n.detailSeasonCount(m_controller->seasons().size())};
    // Empty facts are dropped before joining so that no separator stands next to nothing: a
    // missing genre leaves year and season count with one separator between them.
    QStringList shownFacts;
    for (const QString &fact : facts)
        if (!fact.isEmpty())
            shownFacts << fact;
    auto *hero = new DetailHero({.item = series,
                                 .title = series.title(),
                                 .subtitle = joinIsolated(shownFacts, factSeparator(appLocalizations())),
                                 .actionBar = bar,
                                 .cover = DetailCoverShape::poster});

    // The scaffold keeps this function and may run it after buildContent() has returned, so it
    // captures copies and the weak self but no reference to a local. Strings and controller state
    // are read afresh on each run, which is how the current season selection gets in.
    auto body = [self, series, prefix, probe](bool twoColumn) {
        const AppLocalizations &l10n = appLocalizations();
        SeriesDetailController &controller = *self->m_controller;
        QList<QWidget *> main;
        if (const std::optional<ResumableEpisode> resumable =
                controller.firstResumable([probe](const QString &id) { return probe->isResumable(id); })) {
            // Copied out of the optional, which ends with this if block, because the banner's
            // callback needs the episode later.
            const Episode episode = resumable->episode;
            const std::optional<WatchHistoryEntry> entry = probe->entryFor(episode.id());
            const QString title =
                l10n.detailSeasonEpisode(localizeDigits(QString::number(resumable->seasonNumber), l10n),
                                         localizeDigits(QString::number(episode.episodeNumber()), l10n), episode.title());
            // The art seed is the series seed plus the episode number, the same sum as in the
            // episode rows and in downloadEpisode(), so an episode keeps one seed throughout:
            // series seed 100 and episode 3 give 103. Progress falls back to 0 when the probe has
            // no entry.
            main << detailPadded(new ContinueBanner(series.artSeed() + episode.episodeNumber(), title, series.title(),
                                                    entry ? entry->pct() : 0,
                                                    [self, episode] { self->playEpisode(episode); }),
                                 28);
        }
        // The year, genre and seasons are the hero's line; the body does not repeat them.
        main << detailPadded(advisoryChips(series.advisories()), 14);
        // The description may be absent or present but empty; both cases leave the section out.
        if (series.description() && !series.description()->isEmpty()) {
            main << synopsisSection(*series.description());
        }
        if (const std::optional<MediaSource> &trailer = series.trailerSource()) {
            // A duration of zero counts as unknown and gives an empty label instead of a zero
            // time.
            const QString label =
                trailer->duration().count() > 0 ? formatTrackDuration(trailer->duration(), l10n) : QString();
            main << detailSection(l10n.detailTrailer,
                                  detailPadded(new TrailerTile(series.artSeed(), label,
                                                               [self, series] { playDetailTrailer(self, series); }),
                                               0));
        }
        auto *episodes = new QWidget;
        auto *column = new QVBoxLayout(episodes);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        // seasonPills() may return null, and then no row is added. A choice goes to the controller
        // alone; the widgets here are not touched and pick up the new index when the body is built
        // again.
        if (QWidget *pills = seasonPills(prefix + QStringLiteral(":seasons"), controller.seasons(),
                                         controller.selectedSeasonIndex(), [self](qsizetype index) {
                                             if (self)
                                                 self->m_controller->selectSeason(index);
                                         }))
            column->addWidget(pills);
        const QList<Episode> visible = controller.visibleEpisodes();
        // Without episodes a note takes the place of the count and the list, but the section and
        // its header still appear.
        if (visible.isEmpty()) {
            column->addWidget(detailEmptyNote(GlassGlyph::episodes, l10n.detailEpisodesComingSoon));
        } else {
            auto *count = new GlassLabel(l10n.detailEpisodeCount(visible.size()), 13);
            count->setAlpha(0.54);
            column->addWidget(detailPadded(count, 0));
            auto *list = new QWidget(episodes);
            auto *rows = new QVBoxLayout(list);
            rows->setContentsMargins(16, 0, 16, 0);
            rows->setSpacing(0);
            for (const Episode &episode : visible) {
                const std::optional<WatchHistoryEntry> entry = probe->entryFor(episode.id());
                const QString seasonNumber = localizeDigits(QString::number(episode.seasonNumber()), l10n);
                // The callbacks copy the episode because the loop variable refers into a list that
                // ends with this function. A long press runs the same action as a tap with
                // forceMethodChoice set to true.
                rows->addWidget(new EpisodeTile(
                    episode, {.artSeed = series.artSeed() + episode.episodeNumber(),
                              .seriesLine = l10n.detailSeriesSeasonLine(series.title(), seasonNumber),
                              .progress = entry ? entry->pct() : 0,
                              .onPlay = [self, episode] { self->playEpisode(episode); },
                              .onPlayLongPress = [self, episode] { self->playEpisode(episode, true); },
                              .onDownload = [self, episode] { self->downloadEpisode(episode, false); },
                              .onDownloadLongPress = [self, episode] { self->downloadEpisode(episode, true); },
                              .downloadsUnavailable = !downloadsAvailable()},
                    list));
            }
            SectionFocusScope::attach(list, prefix + QStringLiteral(":episodes"));
            column->addWidget(list);
        }
        // The header names "Download all" but offers no action, so none shows.
        main << detailSection(l10n.detailEpisodes, episodes, l10n.detailDownloadAll, nullptr,
                              SectionHeaderActionRole::action);
        // Related titles sit beside the main column as tiles when there are two columns and below
        // it as a rail when there is one. Each form has its own section id, and an empty list adds
        // nothing to either.
        const QList<MediaItem> related = controller.related();
        DetailBody result;
        if (twoColumn) {
            result.main = main;
            if (!related.isEmpty())
                result.side << detailSection(l10n.detailFansAlsoLike,
                                             relatedTileList(related, prefix + QStringLiteral(":related-side")));
        } else {
            result.oneColumn = main;
            if (!related.isEmpty())
                result.oneColumn << detailRail(l10n.detailFansAlsoLike, related, prefix + QStringLiteral(":related"));
        }
        return result;
    };
    return new DetailScaffold({.documentTitle = series.title(),
                               .storageKey = QStringLiteral("detail-series-") + id,
                               .artSeed = series.artSeed(),
                               .hero = hero,
                               .body = body,
                               .onBack = detailBack});
}

// Prefers the first resumable episode and leaves its start position to playEpisode(). Failing
// that, the controller picks the queue with the help of the probe's completed test, and no start
// position is passed.
void SeriesDetailScreen::playPrimary(bool forceMethodChoice)
{
    ResumeProbe *probe = this->probe();
    if (const std::optional<ResumableEpisode> resumable =
            m_controller->firstResumable([probe](const QString &id) { return probe->isResumable(id); })) {
        playEpisode(resumable->episode, forceMethodChoice);
        return;
    }
    gate(m_controller->playFromStartRequest([probe](const QString &id) { return probe->isCompleted(id); }),
         forceMethodChoice, std::nullopt);
}

void SeriesDetailScreen::playEpisode(const Episode &episode, bool forceMethodChoice)
{
    // Stays empty unless the episode is resumable and has an entry, so one with history that is
    // not resumable gets no start position. The stored milliseconds convert to microseconds
    // without loss: 90000 ms become 90000000.
    std::optional<std::chrono::microseconds> startAt;
    if (probe()->isResumable(episode.id()))
        if (const std::optional<WatchHistoryEntry> entry = probe()->entryFor(episode.id()))
            startAt = std::chrono::milliseconds(entry->positionMs);
    gate(m_controller->playRequestForEpisode(episode), forceMethodChoice, startAt);
}

// Common end of the episode play paths. A missing request or series makes it a silent no-op; the
// series is needed because the advisories come from it and not from the episode.
void SeriesDetailScreen::gate(const std::optional<SeriesPlayRequest> &request, bool forceMethodChoice,
                              std::optional<std::chrono::microseconds> startAt)
{
    if (!request || !m_controller->series())
        return;
    playDetailItems(this, request->queue,
                    {.startIndex = int(request->startIndex),
                     .startAt = startAt,
                     .advisories = m_controller->series()->advisories(),
                     .forcePlayMethodChoice = forceMethodChoice});
}

void SeriesDetailScreen::downloadEpisode(const Episode &episode, bool forceMethodChoice)
{
    const std::optional<MediaItem> &series = m_controller->series();
    if (!series)
        return;
    const AppLocalizations &l10n = appLocalizations();
    // Describes the episode as an item of its own: id and source come from the episode, while kind
    // and premium flag come from the series, so an episode of a premium series counts as premium.
    const MediaItem item(MediaItem::Fields{
        .id = episode.id(),
        .title = l10n.detailEpisodeTitled(localizeDigits(QString::number(episode.episodeNumber()), l10n), episode.title()),
        .subtitle = series->title(),
        .kind = series->kind(),
        .artSeed = series->artSeed() + episode.episodeNumber(),
        .source = episode.source(),
        .premiumFlag = series->isPremium()});
    // The ids and numbers in braces tie the downloaded item to its place in the series; the track
    // page leaves that argument empty.
    startReportingFailure(downloadFromDetail(this, item,
                                             {.seriesId = series->id(),
                                              .seasonNumber = episode.seasonNumber(),
                                              .episodeNumber = episode.episodeNumber()},
                                             forceMethodChoice),
                          QStringLiteral("episode download"));
}

}

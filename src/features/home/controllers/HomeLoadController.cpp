/*
 * Keeps the home feed of the active viewer and tells listeners when it changes. Start-up, sync, a
 * profile switch, a language change and an explicit reload all go through runLoad(), which fetches
 * the feed, looks up the profile and filters one by the other. Loads may overlap, so each takes a
 * generation number, and only the newest may write its result. A cached feed and a loaded one are
 * both published by show(), which also clears the last error.
 */
#include "HomeLoadController.h"

#include "base/AppException.h"
#include "base/PendingWaits.h"
#include "core/analytics/MediaImpressionSampler.h"
#include "core/data/ActiveProfile.h"
#include "core/data/DemoCatalogRepository.h"
#include "core/perf/AppReadyTracker.h"
#include "core/settings/SettingsService.h"
#include "core/sync/SyncService.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"

#include <QDebug>

namespace zel {
namespace {

// Runs unattended, so a failure ends here in the log and the cached feed stays. The service is
// held by reference and has to outlive the task.
QCoro::Task<void> revalidateCachedHomeFeed(SyncService &sync)
{
    try {
        QCoro::Task<void> revalidation = sync.revalidateHomeFeed();
        co_await std::move(revalidation);
    } catch (const std::exception &e) {
        qDebug() << "home feed revalidation failed:" << e.what();
    }
}

}

HomeFeed filterHomeFeedForProfile(const HomeFeed &feed, const std::optional<Profile> &profile)
{
    return HomeFeed(filterSlidersForProfile(feed.sliders(), profile), filterSectionsForProfile(feed.sections(), profile),
                    feed.history(), filterItemsForProfile(feed.featured(), profile),
                    filterItemsForProfile(feed.trending(), profile));
}

HomeLoadController::HomeLoadController(DemoCatalogRepository &repository, Services services, QObject *parent)
    : ChangeNotifier(parent), m_repository(repository), m_services(std::move(services))
{
    // Each service gets its default on its own, so a caller can replace one and leave the rest.
    if (!m_services.sync)
        m_services.sync = &demoSync();
    if (!m_services.readyTracker)
        m_services.readyTracker = &appReadyTracker();
    if (!m_services.impressions)
        m_services.impressions = &appImpressionSampler();
    if (!m_services.resolveProfile)
        m_services.resolveProfile = resolveActiveProfile;

    // Read before the first signal can arrive, so syncs applied earlier do not start a second
    // load.
    m_seenSyncCount = m_services.sync->appliedCount();
    connect(m_services.sync, &SyncService::changed, this, &HomeLoadController::onSyncChanged);
    connect(&activeProfileId(), &ChangeNotifier::changed, this, &HomeLoadController::onProfileChanged);
    connect(&appSettings(), &SettingsService::languageChanged, this, &HomeLoadController::onLanguageChanged);
    if (std::optional<HomeFeed> cached = m_repository.peekHomeFeed()) {
        // The profile is not known before runLoad() has looked it up, so the cached feed is
        // filtered as for no profile.
        show(filterHomeFeedForProfile(*cached, std::nullopt));
        revalidateCachedHomeFeed(*m_services.sync);
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    runLoad(this, false);
}

HomeLoadController::~HomeLoadController() = default;

bool HomeLoadController::isEmpty() const
{
    return m_feed && m_feed->effectiveSlides().isEmpty() && m_feed->sections().isEmpty();
}

QCoro::Task<void> HomeLoadController::reload(bool force)
{
    QCoro::Task<void> load = runLoad(this, force);
    co_await std::move(load);
}

void HomeLoadController::cardShown(const MediaSection &section, int index)
{
    if (index < 0 || index >= section.items().size())
        return;
    const MediaItem &item = section.items().at(index);
    m_services.impressions->onCardBuilt(mediaKindName(item.kind()), item.id(), index, railIdFor(section));
}

QString HomeLoadController::railIdFor(const MediaSection &section)
{
    return QStringLiteral("home:section:") + (section.id().isEmpty() ? section.title() : section.id());
}

// Static and with a QPointer, since the controller can be destroyed while the load waits. Up to
// the first co_await self is valid; after it, self must be checked before use.
QCoro::Task<void> HomeLoadController::runLoad(QPointer<HomeLoadController> self, bool force)
{
    // If load 1 is waiting when a profile switch starts load 2, the counter is 2, so load 1 later
    // finds 1 != 2 and stops. It leaves m_loading alone, because load 2 is still running.
    const int generation = ++self->m_generation;
    self->m_loading = true;
    emit self->changed();
    // Both references are taken before the first wait, because they are used when self may already
    // be null. The services must therefore outlive a running load.
    DemoCatalogRepository &repository = self->m_repository;
    AppReadyTracker &tracker = *self->m_services.readyTracker;
    // The profile is looked up while the feed loads.
    QCoro::Task<std::optional<Profile>> profileLookup = self->m_services.resolveProfile();
    std::optional<HomeFeed> feed;
    std::optional<QString> failure;
    std::exception_ptr failed;
    try {
        QCoro::Task<HomeFeed> fetch = repository.fetchHomeFeed(force);
        feed = co_await std::move(fetch);
        tracker.markFeedResponse();
    } catch (const TaskCancelled &) {
        co_return;
    } catch (const AppException &e) {
        // The failure is only noted here; it is published after the profile lookup has ended and
        // the generation check has passed.
        failure = e.text();
        failed = std::current_exception();
    }
    std::optional<Profile> profile;
    try {
        profile = co_await std::move(profileLookup);
    } catch (const TaskCancelled &) {
        co_return;
    } catch (const AppException &e) {
        // Unknown viewer: filtered as a restricted one.
        qDebug() << "home: profile lookup failed:" << e.text();
    }
    if (!self || generation != self->m_generation)
        co_return;
    // Cleared before either changed() below, so listeners never see a finished load as still
    // running.
    self->m_loading = false;
    if (failure) {
        self->m_feed.reset();
        self->m_error = failure;
        self->m_failure = failed;
        emit self->changed();
        co_return;
    }
    self->show(filterHomeFeedForProfile(*feed, profile));
}

// Feed and error exclude each other, and all three fields are set before changed(), so a listener
// reads a consistent state.
void HomeLoadController::show(HomeFeed feed)
{
    m_feed = std::move(feed);
    m_error.reset();
    m_failure = nullptr;
    emit changed();
    m_services.readyTracker->markFirstContent();
}

void HomeLoadController::onProfileChanged()
{
    // The feed on screen was chosen for the previous viewer.
    m_feed.reset();
    m_error.reset();
    m_failure = nullptr;
    runLoad(this, false);
}

void HomeLoadController::onLanguageChanged()
{
    // The feed is worded in the language it was asked in: ask again, past what the
    // repository holds. The old feed stays on screen until the new one comes.
    runLoad(this, true);
}

// The service may signal without having applied anything: with 3 seen and 3 now nothing happens,
// with 4 the feed is loaded again.
void HomeLoadController::onSyncChanged()
{
    const int count = m_services.sync->appliedCount();
    if (count == m_seenSyncCount)
        return;
    m_seenSyncCount = count;
    runLoad(this, false);
}

}

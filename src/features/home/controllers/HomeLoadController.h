#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/HomeFeed.h"
#include "features/auth/controllers/ViewerContext.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

namespace zel {

class AppReadyTracker;
class DemoCatalogRepository;
class MediaImpressionSampler;
class SyncService;

// What the home load uses: the process-wide services unless a test hands its own.
struct HomeLoadServices {
    SyncService *sync = nullptr;
    AppReadyTracker *readyTracker = nullptr;
    MediaImpressionSampler *impressions = nullptr;
    ViewerContext::ProfileResolver resolveProfile;
};

// The home feed the home page shows, for the active viewer: what is cached at once, then
// the repository's feed, reloaded when content sync applies a newer one, the user asks,
// another viewer profile becomes active (whose feed replaces the previous one's) or the
// interface changes language.
// Every feed it exposes is filtered for the viewer's profile; until the profile is known
// it is filtered as for no profile, so mature items never show.
class HomeLoadController final : public ChangeNotifier {
    Q_OBJECT
public:
    using Services = HomeLoadServices;

    // Starts the first load at once; a cached feed is shown meanwhile and the sync
    // service is asked to revalidate it.
    explicit HomeLoadController(DemoCatalogRepository &repository, Services services = {}, QObject *parent = nullptr);
    ~HomeLoadController() override;

    // What is shown: the latest feed, or nothing while the first load runs without a
    // cached feed, or after a failure.
    const std::optional<HomeFeed> &feed() const { return m_feed; }
    bool isLoading() const { return m_loading; }
    // The failure of the latest load; it replaces any feed that was shown.
    const std::optional<QString> &error() const { return m_error; }
    // That failure itself, so the page can tell a lost connection from a server fault.
    const std::exception_ptr &failure() const { return m_failure; }
    // A feed with no slides and no sections: the page shows its empty state.
    bool isEmpty() const;

    // Loads again, with force skipping the repository's held feed (retry and
    // pull-to-refresh). Completes when that load is done; its failure becomes error().
    QCoro::Task<void> reload(bool force = true);

    // The page built the card at index of a section's rail: the impression sampler hears
    // of it under the rail id "home:section:" + id (the title when the id is empty).
    void cardShown(const MediaSection &section, int index);
    static QString railIdFor(const MediaSection &section);

private:
    static QCoro::Task<void> runLoad(QPointer<HomeLoadController> self, bool force);
    void show(HomeFeed feed);
    void onSyncChanged();
    void onProfileChanged();
    void onLanguageChanged();

    DemoCatalogRepository &m_repository;
    Services m_services;
    std::optional<HomeFeed> m_feed;
    std::optional<QString> m_error;
    std::exception_ptr m_failure;
    bool m_loading = false;
    int m_generation = 0;
    int m_seenSyncCount = 0;
};

// The feed as a profile may see it: slides, sections, featured and trending filtered,
// history kept. No profile filters as a restricted one.
HomeFeed filterHomeFeedForProfile(const HomeFeed &feed, const std::optional<Profile> &profile);

}

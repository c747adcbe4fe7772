#pragma once

#include "base/ChangeNotifier.h"
#include "core/models/MediaItem.h"
#include "core/navigation/ExploreResultsFilter.h"
#include "features/auth/controllers/ViewerContext.h"
#include "features/explore/data/SuggestItem.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class AnalyticsService;
class ClockTimer;
class SearchResultsRepository;

// One group of the "You" tab's results.
struct YouSearchSection {
    QString tab;
    QList<MediaItem> items;

    bool operator==(const YouSearchSection &) const = default;
};

// The delay before automatic retry number attempt (0-based) of a rate-limited search:
// 5 s, doubled each time.
std::chrono::milliseconds defaultRateLimitBackoff(int attempt);
// A 429 that is not the stream-limit refusal.
bool isRateLimited(const std::exception_ptr &error);

// Turns the search in the "/explore" location into results. The screen hands it the
// filter of every location (hydrate); every action the user takes becomes a new
// location, which comes back through hydrate. It picks the first search's tab for a
// signed-in user, fans the "You" tab out over the content tabs, retries rate-limited
// searches on the app clock, caps paging, filters results for the viewer's profile and
// reports searches to analytics. Only the newest load changes what it shows.
class ExploreResultsController final : public ChangeNotifier {
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString &location, bool replace)>;
    using Backoff = std::function<std::chrono::milliseconds(int attempt)>;

    static constexpr int kPageSize = 20;
    static constexpr int kPageCap = 499;
    static constexpr int kMaxRateLimitRetries = 3;
    static constexpr int kYouProbePageSize = 3;
    static constexpr int kYouProbeThreshold = 3;
    static constexpr int kYouFanOutPageSize = 10;

    struct Services {
        ViewerContext viewer;
        std::function<AnalyticsService *()> analytics; // appAnalytics() when empty
        Backoff backoff;                               // defaultRateLimitBackoff when empty
    };

    ExploreResultsController(Navigate navigate, SearchResultsRepository &repository, Services services = {},
                             QObject *parent = nullptr);
    ~ExploreResultsController() override;

    // The content tabs, in fan-out order.
    static const QStringList &contentTabs();
    static int pageCountFor(int total);

    void hydrate(const ExploreResultsFilter &filter);
    // The query on the tab given, else on the current one.
    void submitSearch(const QString &q, const std::optional<QString> &tab = std::nullopt);
    // The tab that lists what a media suggestion names; none for other suggestions.
    static std::optional<QString> tabOf(const SuggestItem &suggestion);
    // Marks the next hydration with this query as the user's own search; the trimmed q.
    QString expectUserSearch(const QString &q);
    void selectTab(const QString &tab);
    void selectSort(const QString &sort);
    void selectRecency(const std::optional<QString> &recency);
    void applyFacets(const ExploreResultsFilter &filter);
    void goToPage(int page);
    void retry();
    // Reports that the user opened this result; answers the item.
    const MediaItem &logResultSelected(const MediaItem &item);
    void dispose();

    const ExploreResultsFilter &filter() const { return m_filter; }
    const QList<MediaItem> &items() const { return m_items; }
    int total() const { return m_total; }
    int pageCount() const { return pageCountFor(m_total); }
    const QStringList &availableSorts() const { return m_availableSorts; }
    const QHash<QString, QString> &youSources() const { return m_youSources; }
    const QList<YouSearchSection> &youSections() const { return m_youSections; }
    bool isLoading() const { return m_isLoading; }
    const std::exception_ptr &error() const { return m_error; }
    // The text of the error, or empty.
    QString errorText() const;

private:
    using Self = QPointer<ExploreResultsController>;

    bool isCurrent(int generation) const { return !m_disposed && generation == m_generation; }
    void notify();
    void dispatch(bool automatic = false);
    void go(const ExploreResultsFilter &next);
    void logSearchOnHydrate();
    void rateLimitStep(int generation, std::exception_ptr error);
    void fail(std::exception_ptr error);
    QString analyticsTab(bool allowAuto) const;

    static QCoro::Task<void> resolveDefaultTab(Self self, ExploreResultsFilter filter);
    static QCoro::Task<void> loadPage(Self self, int generation, ExploreResultsFilter filter);
    static QCoro::Task<void> loadYou(Self self, int generation, ExploreResultsFilter filter);
    static QCoro::Task<std::optional<Profile>> viewerProfile(Self self);

    Navigate m_navigate;
    SearchResultsRepository &m_repository;
    Services m_services;
    std::unique_ptr<ClockTimer> m_retryTimer;
    int m_retryGeneration = 0;
    int m_retryAttempts = 0;
    ExploreResultsFilter m_filter;
    bool m_hydrated = false;
    bool m_defaultTabResolved = false;
    int m_generation = 0;
    bool m_disposed = false;
    QList<MediaItem> m_items;
    int m_total = 0;
    QStringList m_availableSorts{QStringLiteral("relevance")};
    QHash<QString, QString> m_youSources;
    QList<YouSearchSection> m_youSections;
    bool m_isLoading = false;
    std::exception_ptr m_error;
    std::optional<QString> m_pendingUserQuery;
};

}

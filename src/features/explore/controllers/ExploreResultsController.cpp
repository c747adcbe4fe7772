/*
 * Runs a catalogue search from the location: hydrate() takes the filter read from it, settles the
 * tab and dispatches a load. The user's choices do not touch the filter here; they only navigate,
 * and take effect when the new location comes back through hydrate(). Each load carries a
 * generation number that is checked after its waits, so an older answer cannot overwrite a newer
 * one. Rate-limited loads are repeated by a timer with growing pauses, while other failures end in
 * m_error.
 */
#include "ExploreResultsController.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "core/activity/AppActivity.h"
#include "core/analytics/AnalyticsService.h"
#include "core/network/ApiException.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/explore/data/SearchResultsRepository.h"

#include <QDebug>
#include <utility>
#include <variant>
#include <vector>

namespace zel {
namespace {

// How one tab of the "You" fan-out ended: a page, a rate-limit error, or nothing.
using YouTabOutcome = std::variant<std::monostate, SearchResultsPage, std::exception_ptr>;

// Turns a failed search into a value, so one broken tab does not end the whole fan-out. A rate
// limit keeps its exception because loadYou() must react to it; other AppExceptions become the
// empty outcome, and exceptions of other types pass through.
QCoro::Task<YouTabOutcome> youTabOutcome(QCoro::Task<SearchResultsPage> search)
{
    std::exception_ptr error;
    try {
        SearchResultsPage page = co_await std::move(search);
        co_return YouTabOutcome(std::move(page));
    } catch (const AppException &) {
        error = std::current_exception();
    }
    if (isRateLimited(error))
        co_return YouTabOutcome(error);
    co_return YouTabOutcome();
}

// The pointer must not be null, as rethrowing a null exception_ptr is undefined; errorText() tests
// for that first.
QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

}

// The attempt counts from zero, and the pause doubles each time: 5 s for attempt 0, 10 s for 1, 20
// s for 2.
std::chrono::milliseconds defaultRateLimitBackoff(int attempt) { return std::chrono::seconds(5) * (1 << attempt); }

// Tells failures worth repeating from final ones. A 429 counts unless its code is
// STREAM_LIMIT_EXCEEDED, which is handled like an ordinary failure. Null and exceptions of other
// types give false.
bool isRateLimited(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.statusCode() == 429 && e.code() != QLatin1String("STREAM_LIMIT_EXCEEDED");
    } catch (...) {
        return false;
    }
}

ExploreResultsController::ExploreResultsController(Navigate navigate, SearchResultsRepository &repository,
                                                   Services services, QObject *parent)
    : ChangeNotifier(parent), m_navigate(std::move(navigate)), m_repository(repository),
      m_services(std::move(services)), m_retryTimer(appClock().createTimer())
{
    m_services.viewer = m_services.viewer.withAppDefaults();
    // Empty callbacks are filled in here, so later code calls both without a test. The analytics
    // callback may still return null, which its callers check.
    if (!m_services.analytics)
        m_services.analytics = appAnalytics;
    if (!m_services.backoff)
        m_services.backoff = defaultRateLimitBackoff;
    m_filter.tabExplicit = true;
    // The retry belongs to the load that asked for it and is dropped if another has begun since.
    // Passing true keeps the attempt count, without which the retries would never reach their
    // limit.
    connect(m_retryTimer.get(), &ClockTimer::timeout, this, [this] {
        if (isCurrent(m_retryGeneration))
            dispatch(true);
    });
}

ExploreResultsController::~ExploreResultsController() = default;

// The order matters: loadYou() sends its searches in this order and matches outcomes to tabs by
// index, so it is also the order of the sections.
const QStringList &ExploreResultsController::contentTabs()
{
    static const QStringList tabs{QStringLiteral("tracks"), QStringLiteral("albums"),  QStringLiteral("movies"),
                                  QStringLiteral("series"), QStringLiteral("artists"), QStringLiteral("podcasts")};
    return tabs;
}

// Rounds up and stays within 1 and kPageCap. If the page size were 20, a total of 41 would give
// (41 + 19) / 20 = 3 pages. The sum is done in 64 bits so that a total near the int limit cannot
// overflow.
int ExploreResultsController::pageCountFor(int total)
{
    if (total <= 0)
        return 1;
    return int(std::min<qint64>((qint64(total) + kPageSize - 1) / kPageSize, kPageCap));
}

QString ExploreResultsController::errorText() const { return m_error ? exceptionText(m_error) : QString(); }

void ExploreResultsController::notify()
{
    if (!m_disposed)
        emit changed();
}

void ExploreResultsController::hydrate(const ExploreResultsFilter &filter)
{
    if (m_disposed)
        return;
    // The "you" tab needs a signed-in viewer, so a signed-out one is sent to the same search on
    // "tracks". The navigation is queued to run after this call, and m_filter stays untouched
    // until the new location arrives.
    if (filter.tab == QLatin1String("you") && !m_services.viewer.signedIn()) {
        ExploreResultsFilter tracks = filter;
        tracks.tab = QStringLiteral("tracks");
        tracks.tabExplicit = true;
        AppActivity::queue(this, [this, location = tracks.toLocation()] {
            if (!m_disposed)
                m_navigate(location, true);
        });
        return;
    }
    // A location that matches the current filter loads nothing. This also absorbs repeated
    // hydrates of the same location.
    if (m_hydrated && filter == m_filter)
        return;
    m_hydrated = true;
    m_filter = filter;
    // Needs the new m_filter, since it compares the query there with the one the user submitted.
    logSearchOnHydrate();

    if (!filter.tabExplicit && filter.q.trimmed().isEmpty()) {
        // The landing: nothing loads, and a load still on its way must not land here.
        ++m_generation;
        m_retryTimer->stop();
        m_items.clear();
        m_isLoading = false;
        m_error = nullptr;
        notify();
        return;
    }
    if (m_defaultTabResolved) {
        dispatch();
        return;
    }
    // One probe at most in this controller's life: later searches whose tab was
    // defaulted load songs.
    m_defaultTabResolved = true;
    // The flag is already set at this point, so a first search with an explicit tab or a
    // signed-out viewer uses up the probe too. The landing returns earlier and does not.
    if (!filter.tabExplicit && m_services.viewer.signedIn()) {
        m_isLoading = true;
        notify();
        resolveDefaultTab(this, filter);
        return;
    }
    dispatch();
}

// Asks for a small "you" page and picks that tab if its total reaches kYouProbeThreshold; a
// smaller total or a failed probe leaves "tracks". The filter is taken by value because the
// coroutine outlives the caller's reference.
QCoro::Task<void> ExploreResultsController::resolveDefaultTab(Self self, ExploreResultsFilter filter)
{
    const int generation = ++self->m_generation;
    QString chosen = QStringLiteral("tracks");
    try {
        QCoro::Task<SearchResultsPage> probe =
            self->m_repository.search(filter.copyWith({.tab = QStringLiteral("you")}), 1, kYouProbePageSize);
        const SearchResultsPage page = co_await std::move(probe);
        if (page.total >= kYouProbeThreshold)
            chosen = QStringLiteral("you");
    } catch (const AppException &e) {
        qDebug() << "explore: the tab probe failed:" << e.text();
    }
    if (!self || !self->isCurrent(generation))
        co_return;
    // Set before navigating, so that a hydrate() caused by the navigation compares against the
    // chosen tab and not the defaulted one.
    self->m_filter = filter.copyWith({.tab = chosen});
    self->m_navigate(self->m_filter.toLocation(), true);
    // The navigation may have deleted or disposed the controller, hence the second test.
    if (self && !self->m_disposed)
        self->dispatch();
}

// Starts a load for m_filter and makes any running one outdated. A load begun by the user or a new
// location cancels a waiting retry and gets the full number of attempts again; an automatic one
// goes on counting.
void ExploreResultsController::dispatch(bool automatic)
{
    if (!automatic) {
        m_retryTimer->stop();
        m_retryAttempts = 0;
    }
    const int generation = ++m_generation;
    // Old results go at once, so they never stand under the new filter while it loads. The
    // available sorts stay until a page replaces them.
    m_items.clear();
    m_total = 0;
    m_youSources.clear();
    m_youSections.clear();
    m_error = nullptr;
    m_isLoading = true;
    notify();
    // The fan-out needs query text; "you" with a blank query is loaded as a single page.
    if (m_filter.tab == QLatin1String("you") && !m_filter.q.trimmed().isEmpty())
        loadYou(this, generation, m_filter);
    else
        loadPage(this, generation, m_filter);
}

// A failed lookup gives no profile instead of failing the search. The controller must be alive on
// entry, as self is used before the first wait.
QCoro::Task<std::optional<Profile>> ExploreResultsController::viewerProfile(Self self)
{
    QCoro::Task<std::optional<Profile>> lookup = self->m_services.viewer.resolveProfile();
    try {
        std::optional<Profile> profile = co_await std::move(lookup);
        co_return profile;
    } catch (const AppException &e) {
        // An unknown viewer is filtered as a restricted one.
        qDebug() << "explore: profile lookup failed:" << e.text();
    }
    co_return std::nullopt;
}

QCoro::Task<void> ExploreResultsController::loadPage(Self self, int generation, ExploreResultsFilter filter)
{
    const int page = filter.page;
    // Pages past the cap are never requested. The viewer is sent to the last allowed page, and the
    // loading state set by dispatch() holds until that location arrives.
    if (page > kPageCap) {
        AppActivity::queue(self, [self, generation, filter]() mutable {
            if (!self || !self->isCurrent(generation))
                return;
            filter.page = kPageCap;
            self->m_navigate(filter.toLocation(), true);
        });
        co_return;
    }
    std::optional<SearchResultsPage> result;
    std::exception_ptr error;
    try {
        QCoro::Task<SearchResultsPage> search = self->m_repository.search(filter, page, kPageSize);
        result = co_await std::move(search);
    } catch (const AppException &) {
        error = std::current_exception();
    }
    // Comes before the error is looked at, so an outdated load neither shows its failure nor
    // schedules a retry.
    if (!self || !self->isCurrent(generation))
        co_return;
    if (error) {
        if (isRateLimited(error))
            self->rateLimitStep(generation, error);
        else
            self->fail(error);
        co_return;
    }
    QCoro::Task<std::optional<Profile>> lookup = viewerProfile(self);
    const std::optional<Profile> profile = co_await std::move(lookup);
    // The profile lookup was another wait, so the load may have been superseded since the last
    // test.
    if (!self || !self->isCurrent(generation))
        co_return;
    self->m_items = filterItemsForProfile(result->items, profile);
    // The total stays as the repository reports it, before profile filtering, so a page can show
    // fewer items than the count suggests.
    self->m_total = result->total;
    self->m_availableSorts = result->availableSorts;
    self->m_youSources = result->youSources;
    self->m_isLoading = false;
    self->m_error = nullptr;
    self->notify();
    const int lastPage = pageCountFor(result->total);
    // Sends a page beyond the end to the last real one: page 9 of a 3-page result goes to page 3.
    // A page within range that only the profile filter emptied stays. The pointer is tested again
    // because a listener of notify() may delete the controller.
    if (self && self->m_items.isEmpty() && page > 1 && result->total > 0 && lastPage < page) {
        filter.page = lastPage;
        self->m_navigate(filter.toLocation(), true);
    }
}

// Searches every content tab for the same query and shows one section per tab that has something
// to show. Failed tabs are left out, and only when all fail is an error shown.
QCoro::Task<void> ExploreResultsController::loadYou(Self self, int generation, ExploreResultsFilter filter)
{
    std::vector<QCoro::Task<YouTabOutcome>> searches;
    for (const QString &tab : contentTabs()) {
        ExploreResultsFilter tabFilter = filter;
        tabFilter.tab = tab;
        tabFilter.tabExplicit = true;
        tabFilter.page = 1;
        // Each search begins when its task is created, so all are under way before the loop below
        // awaits the first.
        QCoro::Task<SearchResultsPage> search = self->m_repository.search(tabFilter, 1, kYouFanOutPageSize);
        searches.push_back(youTabOutcome(std::move(search)));
    }
    QList<YouTabOutcome> outcomes;
    // Awaited in the order they were started, which keeps outcomes aligned with contentTabs()
    // whichever search answers first.
    for (QCoro::Task<YouTabOutcome> &search : searches) {
        YouTabOutcome outcome = co_await std::move(search);
        outcomes.append(std::move(outcome));
    }
    if (!self || !self->isCurrent(generation))
        co_return;
    bool anyPage = false;
    for (const YouTabOutcome &outcome : outcomes) {
        // One rate-limited tab discards the whole round, including pages that did arrive; the
        // retry repeats all the searches.
        if (const auto *rateLimit = std::get_if<std::exception_ptr>(&outcome)) {
            self->rateLimitStep(generation, *rateLimit);
            co_return;
        }
        anyPage = anyPage || std::holds_alternative<SearchResultsPage>(outcome);
    }
    if (!anyPage) {
        self->fail(std::make_exception_ptr(AppException(QStringLiteral("you-search fan-out: every tab failed"))));
        co_return;
    }
    QCoro::Task<std::optional<Profile>> lookup = viewerProfile(self);
    const std::optional<Profile> profile = co_await std::move(lookup);
    if (!self || !self->isCurrent(generation))
        co_return;
    QList<YouSearchSection> sections;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        const auto *page = std::get_if<SearchResultsPage>(&outcomes.at(i));
        if (!page)
            continue;
        QList<MediaItem> items = filterItemsForProfile(page->items, profile);
        // A tab emptied by the profile filter gets no section. If that happens to all of them, the
        // result is an empty list without an error.
        if (!items.isEmpty())
            sections.append({contentTabs().at(i), std::move(items)});
    }
    self->m_youSections = std::move(sections);
    self->m_isLoading = false;
    self->m_error = nullptr;
    self->notify();
}

// Schedules another try or, once kMaxRateLimitRetries are used up, shows the error. The backoff
// gets the count before it is raised, so the first wait uses attempt 0. Between tries the state
// reads as loading with no error.
void ExploreResultsController::rateLimitStep(int generation, std::exception_ptr error)
{
    if (m_retryAttempts >= kMaxRateLimitRetries) {
        fail(std::move(error));
        return;
    }
    const std::chrono::milliseconds wait = m_services.backoff(m_retryAttempts);
    ++m_retryAttempts;
    m_retryTimer->stop();
    m_retryGeneration = generation;
    m_retryTimer->start(wait);
    m_isLoading = true;
    m_error = nullptr;
    notify();
}

void ExploreResultsController::fail(std::exception_ptr error)
{
    m_error = std::move(error);
    m_isLoading = false;
    notify();
}

// Leaves m_filter alone; changing it here would make hydrate() take the returning location for a
// known one and skip the load.
void ExploreResultsController::go(const ExploreResultsFilter &next)
{
    if (m_hydrated && next == m_filter)
        return;
    m_navigate(next.toLocation(), true);
}

void ExploreResultsController::selectTab(const QString &tab)
{
    if (tab == m_filter.tab)
        return;
    // Sort and recency do not carry over to another tab, while the query and the other facets are
    // not cleared here.
    go(m_filter.copyWith({.tab = tab, .clearSort = true, .clearFRecency = true}));
}

void ExploreResultsController::selectSort(const QString &sort)
{
    // Relevance is stored as no sort at all, so an absent sort has to compare equal to it.
    if (sort == m_filter.sort.value_or(QStringLiteral("relevance")))
        return;
    go(sort == QLatin1String("relevance") ? m_filter.copyWith({.clearSort = true}) : m_filter.copyWith({.sort = sort}));
}

void ExploreResultsController::selectRecency(const std::optional<QString> &recency)
{
    if (recency == m_filter.fRecency)
        return;
    go(recency ? m_filter.copyWith({.fRecency = recency}) : m_filter.copyWith({.clearFRecency = true}));
}

void ExploreResultsController::applyFacets(const ExploreResultsFilter &filter) { go(filter); }

void ExploreResultsController::goToPage(int page)
{
    // Bounds the page by the cap, not by the current result; loadPage() corrects a page beyond the
    // last one.
    page = std::clamp(page, 1, kPageCap);
    if (page == m_filter.page)
        return;
    m_navigate(m_filter.copyWith({.page = page}).toLocation(), false);
}

void ExploreResultsController::submitSearch(const QString &q, const std::optional<QString> &tab)
{
    // Another tab starts afresh there, as choosing the tab does.
    const ExploreResultsFilter next = tab && *tab != m_filter.tab
                                          ? m_filter.copyWith({.tab = *tab, .q = q, .clearSort = true, .clearFRecency = true})
                                          : m_filter.copyWith({.q = q});
    if (m_hydrated && next == m_filter)
        return;
    // Must come before the navigation, which may call hydrate() at once and use up the mark. An
    // unchanged search returns above, so it leaves no mark behind for a later location.
    expectUserSearch(q);
    m_navigate(next.toLocation(), false);
}

// Maps a suggestion to the tab that lists its kind; "track" and "song" share "tracks". Other
// suggestion types and kinds not in the table give no tab.
std::optional<QString> ExploreResultsController::tabOf(const SuggestItem &suggestion)
{
    if (suggestion.type != SuggestType::media)
        return std::nullopt;
    static const QHash<QString, QString> tabs{{QStringLiteral("track"), QStringLiteral("tracks")},
                                              {QStringLiteral("song"), QStringLiteral("tracks")},
                                              {QStringLiteral("album"), QStringLiteral("albums")},
                                              {QStringLiteral("movie"), QStringLiteral("movies")},
                                              {QStringLiteral("series"), QStringLiteral("series")},
                                              {QStringLiteral("podcast"), QStringLiteral("podcasts")}};
    const auto tab = tabs.constFind(suggestion.kind);
    return tab == tabs.cend() ? std::nullopt : std::optional(*tab);
}

// Marks a query as typed by the user for the next logSearchOnHydrate(). It is trimmed because that
// method compares trimmed text; a second call replaces the first mark.
QString ExploreResultsController::expectUserSearch(const QString &q)
{
    m_pendingUserQuery = q.trimmed();
    return *m_pendingUserQuery;
}

void ExploreResultsController::retry() { dispatch(); }

// The tab can be free text from the URL, so a name that is not known is reported as "other". With
// allowAuto, a tab the location did not name is reported as "auto".
QString ExploreResultsController::analyticsTab(bool allowAuto) const
{
    if (allowAuto && !m_filter.tabExplicit)
        return QStringLiteral("auto");
    if (m_filter.tab == QLatin1String("you") || contentTabs().contains(m_filter.tab))
        return m_filter.tab;
    return QStringLiteral("other");
}

void ExploreResultsController::logSearchOnHydrate()
{
    // Taken and cleared in one step, so a mark serves one new filter at most. A search reached
    // without a matching mark is not logged.
    const std::optional<QString> pending = std::exchange(m_pendingUserQuery, std::nullopt);
    const QString q = m_filter.q.trimmed();
    if (q.isEmpty() || q != pending)
        return;
    // Sends the length, not the text. Counting in UCS-4 makes an emoji such as U+1F600 one
    // character, where QString::size() would give 2.
    if (AnalyticsService *analytics = m_services.analytics())
        analytics->logSearch(analyticsTab(true), int(q.toUcs4().size()));
}

// Logs the zero-based position of a chosen result, looking first in the plain page and then in the
// "you" sections, where it counts from the start of its section. A blank query or an item not
// found logs nothing. The item is handed back in every case.
const MediaItem &ExploreResultsController::logResultSelected(const MediaItem &item)
{
    if (m_filter.q.trimmed().isEmpty())
        return item;
    const auto indexIn = [&item](const QList<MediaItem> &items) -> qsizetype {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).id() == item.id())
                return i;
        }
        return -1;
    };
    qsizetype position = indexIn(m_items);
    QString tab = analyticsTab(false);
    for (qsizetype s = 0; position < 0 && s < m_youSections.size(); ++s) {
        position = indexIn(m_youSections.at(s).items);
        tab = m_youSections.at(s).tab;
    }
    AnalyticsService *analytics = m_services.analytics();
    if (position < 0 || !analytics)
        return item;
    analytics->logSearchResultSelected(mediaKindName(item.kind()), int(position), tab);
    return item;
}

// Running loads are not cancelled; they stop at their next isCurrent() test.
void ExploreResultsController::dispose()
{
    m_disposed = true;
    m_retryTimer->stop();
}

}

/*
 * Loads the explore landing in a coroutine and keeps the recent searches in step with their store.
 * Each load takes a new generation number and compares it after every wait, so a superseded or
 * disposed load leaves the state alone. State changes end in notify(), which falls silent after
 * dispose().
 */
#include "ExploreController.h"

#include "base/AppException.h"
#include "base/PendingWaits.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/explore/data/ExploreRepository.h"

namespace zel {

QList<Rail> filterRailsForProfile(const QList<Rail> &rails, const std::optional<Profile> &profile)
{
    QList<Rail> kept;
    for (Rail rail : rails) {
        if (rail.layout != RailLayout::chips)
            rail.items = filterItemsForProfile(rail.items, profile);
        kept.append(std::move(rail));
    }
    return kept;
}

ExploreController::ExploreController(ExploreRepository &repository, ViewerContext viewer, RecentSearchesStore store,
                                     QObject *parent)
    : ChangeNotifier(parent), m_repository(repository), m_viewer(viewer.withAppDefaults()), m_store(std::move(store))
{
    // Runs up to its first wait before the constructor returns, so the first changed signal goes
    // out before a caller can connect.
    loadLanding(this);
}

ExploreController::~ExploreController() = default;

void ExploreController::notify()
{
    if (!m_disposed)
        emit changed();
}

// Static and given a QPointer because the controller can be deleted while the coroutine waits; a
// member function would then resume on a dead object.
QCoro::Task<void> ExploreController::loadLanding(Self self)
{
    const int generation = ++self->m_generation;
    self->m_isLoading = true;
    self->notify();
    const auto stale = [&self, generation] { return !self || self->m_disposed || generation != self->m_generation; };
    std::exception_ptr error;
    try {
        QCoro::Task<QList<Rail>> fetch = self->m_repository.fetchRails(self->m_viewer.signedIn());
        const QStringList recents = self->m_store.load();
        const QList<Rail> rails = co_await std::move(fetch);
        if (stale())
            co_return;
        QCoro::Task<std::optional<Profile>> lookup = self->m_viewer.resolveProfile();
        const std::optional<Profile> profile = co_await std::move(lookup);
        if (stale())
            co_return;
        self->m_rails = filterRailsForProfile(rails, profile);
        self->m_recents = recents;
        self->m_isLoading = false;
        self->m_error = nullptr;
        self->notify();
        co_return;
    } catch (const TaskCancelled &) {
        co_return;
    } catch (const AppException &) {
        error = std::current_exception();
    }
    // A late failure of an older load must not replace the result of a newer one. Rails from an
    // earlier successful load stay beside the error.
    if (stale())
        co_return;
    self->m_isLoading = false;
    self->m_error = error;
    self->notify();
}

void ExploreController::refresh()
{
    if (m_disposed)
        return;
    m_repository.invalidateAll();
    loadLanding(this);
}

void ExploreController::persistRecent(const QString &query)
{
    if (m_disposed || query.trimmed().isEmpty())
        return;
    m_recents = m_store.add(query, m_recents);
    notify();
}

void ExploreController::removeRecent(const QString &query)
{
    if (m_disposed)
        return;
    m_recents = m_store.remove(query, m_recents);
    notify();
}

void ExploreController::clearRecents()
{
    if (m_disposed)
        return;
    m_store.clear();
    m_recents.clear();
    notify();
}

// Cancels nothing: a running load ends at its next stale() check.
void ExploreController::dispose() { m_disposed = true; }

}

/*
 * Loads one catalogue page at a time and stores it after filtering it for the active profile.
 * Changing the page, sort or type updates that field first and then runs load(), which reads all
 * of them. Each load takes a number from m_requests, and a load that finds a higher number, a
 * disposed controller or a destroyed one ends without storing anything.
 */
#include "ArtistCatalogController.h"

#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/auth/data/Profile.h"
#include "features/details/data/DetailRepository.h"

#include <QPointer>
#include <algorithm>

namespace zel {

ArtistCatalogController::ArtistCatalogController(QString artistId, const DetailRepository &repository,
                                                 ProfileResolver resolveProfile, QObject *parent)
    : ChangeNotifier(parent), m_artistId(std::move(artistId)), m_repository(repository),
      m_resolveProfile(resolveProfile ? std::move(resolveProfile) : ProfileResolver(resolveActiveProfile))
{
}

void ArtistCatalogController::notify()
{
    if (!m_disposed)
        emit changed();
}

QCoro::Task<void> ArtistCatalogController::load()
{
    const quint64 request = ++m_requests;
    const QPointer<ArtistCatalogController> self(this);
    // The pointer is tested first because the controller may be destroyed during an await. If
    // request 1 is waiting when a new sort starts request 2, request 1 stops and leaves the
    // loading flag to request 2.
    const auto stillWanted = [&self, request] { return self && !self->m_disposed && self->m_requests == request; };
    m_isLoading = true;
    m_error = nullptr;
    notify();
    std::exception_ptr failure;
    std::optional<ArtistCatalogPage> page;
    std::optional<Profile> profile;
    try {
        QCoro::Task<ArtistCatalogPage> fetch = m_repository.fetchArtistCatalog(m_artistId, m_page, kPageSize, m_sort, m_type);
        page = co_await std::move(fetch);
        if (!stillWanted())
            co_return;
        QCoro::Task<std::optional<Profile>> resolve = m_resolveProfile();
        profile = co_await std::move(resolve);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillWanted())
        co_return;
    if (failure) {
        m_error = failure;
    } else {
        // Reached only on success, so a failed load keeps the previous result beside the error.
        m_result = *page;
        // Filtering follows paging, so a page can show fewer than kPageSize items.
        m_result.items = filterItemsForProfile(page->items, profile);
    }
    m_isLoading = false;
    notify();
}

QCoro::Task<void> ArtistCatalogController::goToPage(int page)
{
    // With three pages in the stored result, 9 becomes 3 and 0 becomes 1.
    const int target = std::clamp(page, 1, m_result.pageCount());
    if (target == m_page)
        co_return;
    m_page = target;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> ArtistCatalogController::selectSort(ArtistCatalogSort sort)
{
    if (sort == m_sort)
        co_return;
    m_sort = sort;
    m_page = 1;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> ArtistCatalogController::selectType(ArtistCatalogType type)
{
    if (type == m_type)
        co_return;
    m_type = type;
    m_page = 1;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

}

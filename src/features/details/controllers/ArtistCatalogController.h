#pragma once

#include "base/ChangeNotifier.h"
#include "features/details/data/ArtistCatalogPage.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <optional>

namespace zel {

class DetailRepository;
struct Profile;

// Pages an artist's catalogue by type and sort. Items are filtered for the active
// profile; when loads overlap, only the newest one's outcome is kept.
class ArtistCatalogController final : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kPageSize = 24;
    using ProfileResolver = std::function<QCoro::Task<std::optional<Profile>>()>;

    // The resolver defaults to the process's active profile.
    ArtistCatalogController(QString artistId, const DetailRepository &repository, ProfileResolver resolveProfile = {},
                            QObject *parent = nullptr);

    const QString &artistId() const { return m_artistId; }
    ArtistCatalogType type() const { return m_type; }
    ArtistCatalogSort sort() const { return m_sort; }
    int page() const { return m_page; }
    const ArtistCatalogPage &result() const { return m_result; }
    bool isLoading() const { return m_isLoading; }
    std::exception_ptr error() const { return m_error; }

    QCoro::Task<void> load();
    // Clamped to the pages there are; the current page changes nothing.
    QCoro::Task<void> goToPage(int page);
    QCoro::Task<void> selectSort(ArtistCatalogSort sort);
    QCoro::Task<void> selectType(ArtistCatalogType type);
    void dispose() { m_disposed = true; }

private:
    void notify();

    QString m_artistId;
    const DetailRepository &m_repository;
    ProfileResolver m_resolveProfile;
    ArtistCatalogType m_type = ArtistCatalogType::all;
    ArtistCatalogSort m_sort = ArtistCatalogSort::popular;
    int m_page = 1;
    ArtistCatalogPage m_result;
    bool m_isLoading = false;
    std::exception_ptr m_error;
    quint64 m_requests = 0;
    bool m_disposed = false;
};

}

/*
 * Supplies the release catalogue, from the API or empty in sample mode, through one process-wide
 * accessor that an installed repository overrides.
 */
#include "ReleasesRepository.h"

#include "base/ProcessServices.h"
#include "core/data/CatalogueMode.h"
#include "core/network/ApiClient.h"

namespace zel {

namespace {

ReleasesRepository *g_releasesRepository = nullptr;

}

QCoro::Task<AppReleaseCatalog> RemoteReleasesRepository::fetchCatalog()
{
    auto request = m_api.get(QStringLiteral("/releases"), false);
    // A failed request throws here and reaches whoever awaits fetchCatalog(), as does a
    // FormatException from the parsing below.
    const QJsonObject body = co_await std::move(request);
    co_return appReleaseCatalogFromJson(body);
}

QCoro::Task<AppReleaseCatalog> SampleReleasesRepository::fetchCatalog() { co_return AppReleaseCatalog{}; }

ReleasesRepository &appReleasesRepository()
{
    // Checked on every call, so an override works at once. It is not owned and must outlive its
    // use.
    if (g_releasesRepository)
        return *g_releasesRepository;
    if (runsOnSampleCatalogue()) {
        return ProcessServices::get([] { return std::make_unique<SampleReleasesRepository>(); });
    }
    return ProcessServices::get([] { return std::make_unique<RemoteReleasesRepository>(appApiClient()); });
}

void setAppReleasesRepository(ReleasesRepository *repository) { g_releasesRepository = repository; }

}

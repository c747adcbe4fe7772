/*
 * Gives the process one shared home repository, kept in a slot that start-up or a test fills, with
 * a built-in catalogue as the fallback. The prefetch goes through the same choice, so it warms the
 * repository that is current when it is called.
 */
#include "AppHomeRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"
#include "RemoteHomeRepository.h"

#include <QDebug>

namespace zel {
namespace {

ServiceSlot<DemoCatalogRepository> &homeRepositorySlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<DemoCatalogRepository>>(); });
}

QCoro::Task<void> warmHomeFeed(DemoCatalogRepository &repository)
{
    try {
        QCoro::Task<HomeFeed> fetch = repository.fetchHomeFeed();
        co_await std::move(fetch);
    } catch (const std::exception &e) {
        qDebug() << "home feed prefetch failed:" << e.what();
    }
}

}

DemoCatalogRepository *appHomeRepository() { return homeRepositorySlot().get(); }

DemoCatalogRepository &homeRepositoryOrBuiltIn()
{
    // The argument is evaluated before orElse() runs, so the built-in repository is requested even
    // when the slot is filled.
    return homeRepositorySlot().orElse(ProcessServices::get([] { return std::make_unique<DemoCatalogRepository>(); }));
}

void initAppHomeRepository()
{
    homeRepositorySlot().fillOnce([] { return std::make_unique<RemoteHomeRepository>(appApiClient()); });
}

void setAppHomeRepository(DemoCatalogRepository *repository) { homeRepositorySlot().set(repository); }

// The task is dropped and runs on alone, so the repository must outlive the fetch.
void prefetchHomeFeed() { warmHomeFeed(homeRepositoryOrBuiltIn()); }

bool isHomeLocation(const std::optional<QUrl> &location)
{
    if (!location)
        return false;
    // Only the path counts: "/" with a query is still home, "/album" is not.
    const QString path = location->path();
    return path.isEmpty() || path == QLatin1String("/");
}

}

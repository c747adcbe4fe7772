/*
 * Keeps the process-wide detail repository in a slot and falls back to a plain DetailRepository
 * while the slot is empty.
 */
#include "AppDetailRepository.h"

#include "RemoteDetailRepository.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

ServiceSlot<DetailRepository> &detailRepositorySlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<DetailRepository>>(); });
}

}

DetailRepository *appDetailRepository() { return detailRepositorySlot().get(); }

// The reference may be to either repository, so a caller that keeps it does not see a later
// installation.
const DetailRepository &detailRepositoryOrSample()
{
    if (DetailRepository *installed = appDetailRepository())
        return *installed;
    return ProcessServices::get([] { return std::make_unique<DetailRepository>(); });
}

void initAppDetailRepository()
{
    // The API client is requested inside the factory, so not before the slot runs it.
    detailRepositorySlot().fillOnce([] { return std::make_unique<RemoteDetailRepository>(appApiClient()); });
}

void setAppDetailRepository(DetailRepository *repository) { detailRepositorySlot().set(repository); }

}

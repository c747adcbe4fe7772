#include "AppDetailRepository.h"

#include "RemoteDetailRepository.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"

namespace zel {
namespace {

ServiceSlot<DetailRepository> &detailRepositorySlot()
{
    static ServiceSlot<DetailRepository> slot;
    return slot;
}

}

DetailRepository *appDetailRepository() { return detailRepositorySlot().get(); }

const DetailRepository &detailRepositoryOrSample()
{
    static const DetailRepository sample;
    if (DetailRepository *installed = appDetailRepository())
        return *installed;
    return sample;
}

void initAppDetailRepository()
{
    detailRepositorySlot().fillOnce([] { return std::make_unique<RemoteDetailRepository>(appApiClient()); });
}

void setAppDetailRepository(DetailRepository *repository) { detailRepositorySlot().set(repository); }

}

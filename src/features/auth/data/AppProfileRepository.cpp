/*
 * Picks the process's profile repository: the installed one, else the demo one. Start-up builds
 * the remote one, publishes it at once and registers its release with ProcessServices; once
 * something is installed, a further start-up call changes nothing.
 */
#include "AppProfileRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiConfig.h"
#include "core/network/TokenStore.h"
#include "core/storage/SecureStore.h"
#include "DemoProfileRepository.h"
#include "RemoteProfileRepository.h"

#include <memory>

namespace zel {
namespace {

ProfileRepository *g_installedProfiles = nullptr;
std::unique_ptr<RemoteProfileRepository> g_builtProfiles;

}

ProfileRepository &appProfileRepository()
{
    if (g_installedProfiles)
        return *g_installedProfiles;
    return demoProfileRepository();
}

DemoProfileRepository &demoProfileRepository()
{
    return ProcessServices::get([] { return std::make_unique<DemoProfileRepository>(); });
}

void initAppProfileRepository()
{
    if (g_installedProfiles)
        return;
    // The token is read from the store when the callable runs, so a token saved later is picked up
    // without a rebuild.
    g_builtProfiles = std::make_unique<RemoteProfileRepository>(
        appApiClient(), ApiConfig::effectiveBaseUrl(), [] { return TokenStore(appSecureStore()).accessToken(); });
    g_installedProfiles = g_builtProfiles.get();
    ProcessServices::onTearDown(g_builtProfiles, [] { setAppProfileRepository(nullptr); });
}

void setAppProfileRepository(ProfileRepository *repository)
{
    // Changed before the owner is reset, so the pointer does not dangle.
    g_installedProfiles = repository;
    if (!repository)
        g_builtProfiles.reset();
}

}

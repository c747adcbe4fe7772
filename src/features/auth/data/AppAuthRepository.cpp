/*
 * Holds the process's auth repository in three globals: g_builtAuth owns it, g_hookedAuth lets the
 * API client's hooks reach it, and g_installedAuth is what callers get. Start-up sets them in that
 * order, with the restore between the last two; until it ends, callers still get the demo
 * repository.
 */
#include "AppAuthRepository.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/storage/KeyValueStore.h"
#include "core/storage/SecureStore.h"
#include "DemoAuthRepository.h"
#include "features/auth/controllers/GoogleSignIn.h"
#include "RemoteAuthRepository.h"

#include <memory>

namespace zel {
namespace {

AuthRepository *g_installedAuth = nullptr;
std::unique_ptr<RemoteAuthRepository> g_builtAuth;
// The repository under construction, which the client hooks reach before it is published.
RemoteAuthRepository *g_hookedAuth = nullptr;

}

AuthRepository &appAuthRepository()
{
    if (g_installedAuth)
        return *g_installedAuth;
    return demoAuthRepository();
}

DemoAuthRepository &demoAuthRepository()
{
    return ProcessServices::get([] { return std::make_unique<DemoAuthRepository>(); });
}

QCoro::Task<void> initAppAuthRepository()
{
    // g_installedAuth stays null while restore() is suspended, so g_builtAuth is tested too; a
    // second call then returns without waiting for the restore.
    if (g_builtAuth || g_installedAuth)
        co_return;
    const TokenStore tokens(appSecureStore());
    apiUserKeyProvider() = []() -> std::optional<QString> {
        if (!g_hookedAuth || !g_hookedAuth->currentSession())
            return std::nullopt;
        return g_hookedAuth->currentSession()->userId;
    };
    apiAuthFailureHook() = [] {
        if (g_hookedAuth)
            g_hookedAuth->handleAuthFailure();
    };
    g_builtAuth = std::make_unique<RemoteAuthRepository>(appApiClient(), DeviceIdentity(appPreferences()), tokens,
                                                         &appGoogleAuthGateway());
    g_hookedAuth = g_builtAuth.get();
    // Released before the client it registered its refresher with.
    ProcessServices::onTearDown(g_builtAuth, [] { setAppAuthRepository(nullptr); });
    co_await g_builtAuth->restore();
    g_installedAuth = g_builtAuth.get();
}

void setAppAuthRepository(AuthRepository *repository)
{
    // Installing another repository leaves the built one and its hooks alive.
    g_installedAuth = repository;
    if (repository)
        return;
    // The hooks go before the repository they lead to is destroyed.
    apiUserKeyProvider() = nullptr;
    apiAuthFailureHook() = nullptr;
    g_hookedAuth = nullptr;
    g_builtAuth.reset();
}

}

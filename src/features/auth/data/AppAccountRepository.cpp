/*
 * Picks the process's account repository: g_installedAccounts is what callers get, while
 * g_builtAccounts only owns the one built at start-up. With nothing installed, a demo one over the
 * auth repository answers.
 */
#include "AppAccountRepository.h"

#include "AppAuthRepository.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "DemoAccountRepository.h"
#include "RemoteAccountRepository.h"

#include <memory>

namespace zel {
namespace {

AccountRepository *g_installedAccounts = nullptr;
std::unique_ptr<RemoteAccountRepository> g_builtAccounts;

}

AccountRepository &appAccountRepository()
{
    if (g_installedAccounts)
        return *g_installedAccounts;
    return ProcessServices::get([] { return std::make_unique<DemoAccountRepository>(appAuthRepository()); });
}

QCoro::Task<void> initAppAccountRepository()
{
    if (!g_installedAccounts) {
        g_builtAccounts = std::make_unique<RemoteAccountRepository>(appApiClient());
        g_installedAccounts = g_builtAccounts.get();
        ProcessServices::onTearDown(g_builtAccounts, [] { setAppAccountRepository(nullptr); });
    }
    co_return;
}

void setAppAccountRepository(AccountRepository *repository)
{
    // The pointer changes before the owner lets go, so it is not left naming a destroyed
    // repository.
    g_installedAccounts = repository;
    if (!repository)
        g_builtAccounts.reset();
}

}

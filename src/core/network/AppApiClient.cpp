#include "ApiClient.h"
#include "ApiConfig.h"

#include <stdexcept>

namespace zel {
namespace {

ApiClient *g_override = nullptr;

}

ApiUserKeyProvider &apiUserKeyProvider()
{
    static ApiUserKeyProvider hook;
    return hook;
}

ApiAuthFailureHook &apiAuthFailureHook()
{
    static ApiAuthFailureHook hook;
    return hook;
}

ApiClient &appApiClient()
{
    if (g_override)
        return *g_override;
    if (!ApiConfig::isResolved())
        throw std::logic_error("appApiClient() used before the signed configuration set the API base");
    static ApiClient client(ApiConfig::effectiveBaseUrl());
    return client;
}

void setAppApiClient(ApiClient *client) { g_override = client; }

}

/*
 * Hands out the process-wide API objects, with an installed client taking precedence over the
 * shared one.
 */
#include "ApiClient.h"
#include "ApiConfig.h"
#include "base/ProcessServices.h"

#include <stdexcept>

namespace zel {
namespace {

ApiClient *g_override = nullptr;

}

ApiUserKeyProvider &apiUserKeyProvider()
{
    return ProcessServices::get([] { return std::make_unique<ApiUserKeyProvider>(); });
}

ApiAuthFailureHook &apiAuthFailureHook()
{
    return ProcessServices::get([] { return std::make_unique<ApiAuthFailureHook>(); });
}

ApiClient &appApiClient()
{
    // The override comes first, so an installed client works even before the configuration is
    // resolved.
    if (g_override)
        return *g_override;
    if (!ApiConfig::isResolved())
        throw std::logic_error("appApiClient() used before the signed configuration set the API base");
    return ProcessServices::get([] { return std::make_unique<ApiClient>(ApiConfig::effectiveBaseUrl()); });
}

// The pointer is not owned; nullptr brings the process client back.
void setAppApiClient(ApiClient *client) { g_override = client; }

}

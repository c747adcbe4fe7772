/*
 * Answers by probing the API base, which is read at each call.
 */
#include "ServiceProbeReachability.h"

#include "core/network/ApiConfig.h"
#include "core/sync/HttpProbe.h"

namespace zel {

QCoro::Task<bool> ServiceProbeReachability::reachable() { return probeReachable(QUrl(ApiConfig::effectiveBaseUrl())); }

}

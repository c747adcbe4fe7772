#pragma once

#include "CancellationToken.h"
#include "RemoteConfig.h"

#include <QCoroTask>
#include <functional>
#include <optional>
#include <variant>

namespace zel {

// A configuration accepted from a host.
struct BootstrapResolved {
    RemoteConfig config;
    int hostIndex = 0;
};

// Every host failed; the best local configuration (cached or shipped), if any.
struct BootstrapExhausted {
    std::optional<RemoteConfig> fallback;
};

struct BootstrapResolutionCancelled {};

using BootstrapResolution = std::variant<BootstrapResolved, BootstrapExhausted, BootstrapResolutionCancelled>;

// Called with a host's index once it has failed all its attempts.
using DomainFailedCallback = std::function<void(int hostIndex)>;

// One run of the whole configuration resolution. It never fails: every failure ends in
// an outcome.
class BootstrapResolver {
public:
    virtual ~BootstrapResolver() = default;
    virtual QCoro::Task<BootstrapResolution> resolve(DomainFailedCallback onDomainFailed, CancellationToken token) = 0;
};

}

/*
 * Supplies the process-wide analytics gateway, whose sink task finishes with a null pointer
 * because this platform has no backend.
 */
#include "AnalyticsGateway.h"

#include "AnalyticsSink.h"
#include "base/ProcessServices.h"

namespace zel {

QCoro::Task<std::shared_ptr<AnalyticsSink>> UnsupportedAnalyticsGateway::initAndGetSink() { co_return std::shared_ptr<AnalyticsSink>(); }

AnalyticsGateway &appAnalyticsGateway()
{
    return ProcessServices::get([] { return std::make_unique<UnsupportedAnalyticsGateway>(); });
}

}

#include "AnalyticsGateway.h"

#include "AnalyticsSink.h"

namespace zel {

QCoro::Task<std::shared_ptr<AnalyticsSink>> UnsupportedAnalyticsGateway::initAndGetSink() { co_return std::shared_ptr<AnalyticsSink>(); }

AnalyticsGateway &appAnalyticsGateway()
{
    static UnsupportedAnalyticsGateway gateway;
    return gateway;
}

}

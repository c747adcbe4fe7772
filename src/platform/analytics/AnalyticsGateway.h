#pragma once

#include <QCoroTask>
#include <memory>

namespace zel {

class AnalyticsSink;

// The analytics backend of the platform: creates the sinks the analytics service sends
// through.
class AnalyticsGateway {
public:
    virtual ~AnalyticsGateway() = default;
    // Whether this platform has the backend at all.
    virtual bool isSupported() const = 0;
    // Starts the backend and gives a sink over it; nothing when it cannot start.
    virtual QCoro::Task<std::shared_ptr<AnalyticsSink>> initAndGetSink() = 0;
    // A sink over a backend somebody already started; nothing when there is none.
    virtual std::shared_ptr<AnalyticsSink> sinkForExistingApp() = 0;
    virtual bool appExists() const = 0;
};

// This desktop has no analytics backend: it is unsupported, so nothing leaves the
// machine.
class UnsupportedAnalyticsGateway final : public AnalyticsGateway {
public:
    bool isSupported() const override { return false; }
    QCoro::Task<std::shared_ptr<AnalyticsSink>> initAndGetSink() override;
    std::shared_ptr<AnalyticsSink> sinkForExistingApp() override { return nullptr; }
    bool appExists() const override { return false; }
};

AnalyticsGateway &appAnalyticsGateway();

}

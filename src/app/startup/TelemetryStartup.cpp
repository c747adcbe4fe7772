/*
 * Starts analytics and crash reporting and keeps the identity that analytics is told about. The
 * analytics service, the identity and the source of its facts share one process-wide state, while
 * other code reaches the service through appAnalytics(). Start-up events, ready samples, uncaught
 * errors and route changes flow in through callbacks installed at start. Each identity sync takes
 * fresh facts and passes their snapshot on.
 */
#include "TelemetryStartup.h"

#include "base/ProcessServices.h"
#include "core/analytics/AnalyticsIdentity.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/GtmService.h"
#include "core/bootstrap/BootstrapEventSink.h"
#include "core/crash/CrashReporter.h"
#include "core/crash/TelemetrySessionId.h"
#include "core/network/ApiClient.h"
#include "core/perf/AppReadyTracker.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/analytics/AnalyticsGateway.h"

namespace zel {
namespace {

struct TelemetryState {
    std::unique_ptr<AnalyticsService> analytics;
    // Takes the accessor, not a service pointer, so the identity can exist before startAnalytics
    // has made the service.
    AnalyticsIdentity identity{appAnalytics};
    AnalyticsIdentityFactsSource facts;
};

TelemetryState &telemetryState()
{
    return ProcessServices::get([] { return std::make_unique<TelemetryState>(); });
}

AnalyticsIdentityFacts guestFacts()
{
    AnalyticsIdentityFacts facts;
    facts.languageCode = appSettings().languageCode();
    return facts;
}

CrashReportContext crashReportContext()
{
    CrashReportContext context;
    context.routeTemplate = currentRouteTemplate().value();
    context.requestId = ApiClient::lastFailedRequestId();
    context.sessionId = telemetrySessionId();
    context.locale = appSettings().languageCode();
    return context;
}

}

QCoro::Task<void> startAnalytics(bool optIn)
{
    TelemetryState &state = telemetryState();
    state.analytics = AnalyticsService::init(optIn, appAnalyticsGateway());
    // Comes before the attach calls: their callbacks look the service up here and drop the event
    // when it is null.
    setAppAnalytics(state.analytics.get());
    appBootstrapEventLog().attach([](const QString &name, const BootstrapEventParameters &parameters) {
        if (AnalyticsService *analytics = appAnalytics())
            analytics->logBootstrapEvent(name, parameters);
    });
    GtmService::init();
    appReadyTracker().attach([](const AppReadySample &sample) {
        if (AnalyticsService *analytics = appAnalytics())
            analytics->logAppReady(sample.cold, sample.elapsed.count());
    });
    co_return;
}

void startCrashReporter(bool optIn)
{
    // Passes the function itself, so route, request and language are read when it is called, not
    // frozen at start.
    setCrashReporter(CrashReporter::init(crashReportContext, optIn));
    setUncaughtErrorSink([](const QString &context, const QString &error) {
        // The prefix test is case-sensitive: "fatal: x" gives true, "downloads start" gives false.
        crashReporter().recordError(CrashError{context, error, std::nullopt, context.startsWith(u"fatal"), false});
    });
    QObject::connect(&currentRouteTemplate(), &ChangeNotifier::changed, &currentRouteTemplate(), [] {
        // Without a route template the key keeps its last value.
        if (const auto &route = currentRouteTemplate().value())
            crashReporter().setCustomKey(QStringLiteral("route"), *route);
    });
}

void setAnalyticsOptIn(bool optIn)
{
    if (AnalyticsService *analytics = appAnalytics())
        analytics->setOptIn(optIn);
}

void setCrashReporterOptIn(bool optIn) { crashReporter().setOptIn(optIn); }

// Sends nothing itself; the opt-in listener syncs right afterwards.
void forgetAnalyticsIdentity() { telemetryState().identity.forget(); }

void setAnalyticsIdentityFactsSource(AnalyticsIdentityFactsSource source)
{
    // Takes effect at the next sync.
    telemetryState().facts = std::move(source);
}

void syncAnalyticsIdentity()
{
    TelemetryState &state = telemetryState();
    state.identity.sync(analyticsIdentitySnapshot(state.facts ? state.facts() : guestFacts()));
}

}
